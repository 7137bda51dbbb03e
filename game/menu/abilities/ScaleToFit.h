#pragma once
// Keeps a fixed-size window whole on any screen: every frame, scales its rectangle uniformly so that it fits
// inside its parent's with a margin, never above its own size. On the 16:9 reference screen it stays at 1; a
// narrower window (4:3, a portrait phone) shrinks it instead of cutting its sides off.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Quellfort {

class ScaleToFit : public Engine::Component {
public:
    float margin = 20;  // canvas units kept free on each side

    // The scale that fits a rectangle of `size` into `available` with `margin` on each side, at most 1.
    static float FitScale(Engine::Vector2 size, Engine::Vector2 available, float margin);

    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
};

}  // namespace Quellfort
