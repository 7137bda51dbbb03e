#pragma once
// One damage number: sticks to its hit point on the screen, rises at a fixed speed, stays opaque for a moment,
// fades out and destroys itself.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class Text;
class CanvasGroup;
}  // namespace Engine

namespace Quellfort {

class DamageNumber : public Engine::Component {
public:
    Engine::Weak<Engine::Text> numberText;
    Engine::Weak<Engine::CanvasGroup> canvasGroup;
    float yMoveSpeed = 50;
    float displayDuration = 0.25f;
    float fadeOutDuration = 0.25f;
    // The hit point's current position in the container's local coordinates.
    std::function<Engine::Vector2()> OriginalPositionRefresh;
    // Whether the hit point lies in front of the camera; behind it the number is not drawn (its projection would
    // land at the mirrored place on the screen).
    std::function<bool()> OriginalPositionInFront;

    void Init(int number);
    float TimePast() const { return _timePast; }

    void Update() override;

private:
    void RefreshPosition();
    void RefreshAlpha();

    float _timePast = 0;
};

}  // namespace Quellfort
