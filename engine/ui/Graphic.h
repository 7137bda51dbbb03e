#pragma once
// The base of everything a canvas draws (images, texts). A graphic with raycastTarget set catches pointer input
// over its rectangle: the event system delivers the events to it (or to the nearest handler above it), and
// graphics below it get nothing. With raycastTarget off the pointer passes through.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Set by the selectable that uses this graphic as its target (normal / pressed / disabled look).
    Color tint = Color::white();

    RectTransform& rectTransform();
    Canvas* canvas() const;
    // The colour to draw: colour × tint, its alpha also multiplied by the groups above.
    Color EffectiveColor() const;

    void Awake() override;
};

}  // namespace Engine
