/*
 * Turns an image's fill settings into the part to show, as a fractional rectangle or a pie slice.
 */
#include "engine/ui/Image.h"

#include "engine/math/Mathf.h"

namespace Engine {

void Image::SetFillAmount(float amount) { _fillAmount = Mathf::Clamp01(amount); }

Rect Image::VisibleFraction() const {
    if (type != Type::Filled) return {0, 0, 1, 1};
    float f = _fillAmount;
    switch (fillMethod) {
        // A fill of 0.25 from the right gives {0.75, 0, 0.25, 1}, the last quarter.
        case FillMethod::Horizontal: return fillOrigin == OriginRight ? Rect{1 - f, 0, f, 1} : Rect{0, 0, f, 1};
        case FillMethod::Vertical: return fillOrigin == OriginTop ? Rect{0, 1 - f, 1, f} : Rect{0, 0, 1, f};
        case FillMethod::Radial360: break;
    }
    return {0, 0, 1, 1};
}

Image::Arc Image::RadialArc() const {
    if (type != Type::Filled || fillMethod != FillMethod::Radial360) return {};
    static constexpr float startByOrigin[] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = startByOrigin[Mathf::Clamp(fillOrigin, 0, 3)];
    float sweep = 360 * _fillAmount;
    // Origin 1, clockwise, fill 0.25: start 0, sweep -90, from the right edge down to the bottom.
    return {start, fillClockwise ? -sweep : sweep};
}

}  // namespace Engine
