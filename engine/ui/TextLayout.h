#pragma once
// Measures text and breaks it into lines, headless: what a label shows, line by line and glyph by glyph, inside
// its rectangle. Sizes are in the units of `fontSize` (canvas units for a label).
//
// Line breaking:
//   - '\n' always ends a line.
//   - With wrapping on, a line ends at the last U+0020 space that keeps it inside the width; the spaces at the
//     break are dropped. U+00A0 (no-break space) is never a break: words joined by it stay together.
//   - A word too wide for a line of its own (a run of Chinese without spaces, a long number) is broken between
//     characters, at the last one that fits, but never next to a U+00A0 — so Chinese text fits its box and a
//     sentence joined by no-break spaces still wraps inside its words only when it cannot fit otherwise.
//   - A line always keeps at least one character, even when that one is wider than the box.
// Line widths leave out trailing spaces, so alignment to the right or centre looks right.
//
// Vertical placement: lines are `LineHeight` apart; the block of lines (lineCount × lineHeight high) sits at the
// top, middle or bottom of the rectangle, and each line's baseline lies `Ascent` below the top of its line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace Engine {

class Font;

struct TextLine {
    std::size_t first = 0;  // index of its first codepoint in the decoded text
    std::size_t count = 0;  // codepoints on the line, trailing spaces included
    float width = 0;        // without the trailing spaces
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    Vector2 pen;  // the glyph's origin on the baseline, in the rectangle's units
    float advance = 0;
};

struct TextPlacement {
    std::vector<TextLine> lines;
    std::vector<PlacedGlyph> glyphs;  // every drawable character (not spaces or line ends), in text order
    float lineHeight = 0;
    // Where each line's box lies, for tests and carets: same order as `lines`.
    std::vector<Rect> lineBoxes;
};

class TextLayout {
public:
    TextLayout(const Font& font, float fontSize) : _font(font), _size(fontSize) {}

    // The width of the widest line with no wrapping ('\n' still breaks).
    float Width(std::string_view utf8) const;
    float Width(std::u32string_view text) const;
    float LineHeight() const;

    // The lines of the text; `maxWidth` <= 0 or infinite wraps nothing.
    std::vector<TextLine> BreakLines(std::u32string_view text, float maxWidth) const;
    // The lines as UTF-8 strings without their trailing spaces (tests, logs).
    std::vector<std::string> LineTexts(std::string_view utf8, float maxWidth) const;

    // Every line and glyph placed in `rect` with the alignment.
    TextPlacement Place(std::string_view utf8, Rect rect, TextAnchor alignment, bool wrap) const;
    TextPlacement Place(std::u32string_view text, Rect rect, TextAnchor alignment, bool wrap) const;

private:
    float WidthOf(std::u32string_view text, std::size_t first, std::size_t end) const;
    void BreakParagraph(std::u32string_view text, std::size_t begin, std::size_t end, float maxWidth,
                        std::vector<TextLine>& lines) const;

    const Font& _font;
    float _size;
};

}  // namespace Engine
