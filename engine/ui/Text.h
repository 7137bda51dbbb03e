#pragma once
// A text label: UTF-8 text drawn in the canvas font at a size, colour and alignment inside its rectangle.
// Lines wrap at spaces (U+0020) but never at the no-break space U+00A0, which the game uses to keep words
// together; TextLayout.h has the whole rule set, UiTextDraw.h how the glyphs are drawn.
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines that are wider than the rectangle
    // A dark rim around the glyphs keeps a label readable over a bright sky or a fireball: the text is drawn
    // `outlineWidth` canvas units off in eight directions in `outlineColor` beneath itself (0: no outline).
    Color outlineColor = Color{0, 0, 0, 0.85f};
    float outlineWidth = 0;

    // The drawn size under the text scale, remembered for the text, size and rectangle it was found for
    // (UiTextDraw::FittedFontSize).
    struct FitCache {
        bool valid = false;
        std::string text;
        int fontSize = 0;
        float scale = 1;
        float width = 0;
        float height = 0;
        bool wrap = true;
        float fitted = 0;
    };
    FitCache fitCache;
};

}  // namespace Engine
