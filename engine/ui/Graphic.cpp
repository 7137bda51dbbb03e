/*
 * Gives each graphic its rectangle, its canvas lookup and its final drawing colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform& Graphic::rectTransform() { return RectTransform::Ensure(gameObject()); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Color Graphic::EffectiveColor() const {
    Color c = color * tint;
    c.a *= CanvasGroup::Combined(gameObject()).alpha;
    return c;
}

// Ensures the rectangle exists early, because the raycast search skips graphics on objects without
// one.
void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

}  // namespace Engine
