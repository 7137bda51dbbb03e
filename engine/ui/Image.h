#pragma once
// An image: a sprite (by name) tinted with the graphic's colour, drawn whole or partly filled.
//
// Filled images show the part given by fillAmount (0..1):
//   Horizontal: from the left (fillOrigin 0) or the right (1);
//   Vertical:   from the bottom (0) or the top (1);
//   Radial360:  a pie slice starting at the bottom (0), right (1), top (2) or left (3), growing clockwise or not.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    static constexpr int OriginLeft = 0, OriginRight = 1;   // Horizontal
    static constexpr int OriginBottom = 0, OriginTop = 1;   // Vertical
    static constexpr int Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3;

    std::string sprite;  // empty: a plain rectangle of the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);  // clamped to 0..1

    // The visible part of a linearly filled image as fractions of its rectangle (the whole for other images).
    Rect VisibleFraction() const;
    // The visible pie slice of a radial fill: angles in degrees counter-clockwise from the rectangle's +x axis,
    // the sweep negative when the fill grows clockwise.
    struct Arc {
        float startDegrees = 0;
        float sweepDegrees = 360;
    };
    Arc RadialArc() const;

private:
    float _fillAmount = 1;
};

}  // namespace Engine
