/*
 * Turns UTF-8 text into codepoints, cuts them into lines and works out where each line and glyph
 * goes. The path runs from Place through BreakLines, which splits at line ends, to BreakParagraph,
 * which wraps one paragraph and appends its lines to a shared vector. Lines are index ranges into
 * the decoded text, so they mean something only together with the very string they were made from.
 * Nothing is kept between calls besides the font reference and the size, so the font must outlive
 * the layout.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace Engine {

namespace {
constexpr char32_t Space = U' ';
constexpr char32_t NoBreakSpace = 0xA0;

bool Drawable(char32_t c) { return c != Space && c != NoBreakSpace && c != U'\n' && c != U'\r'; }

// Codepoints are encoded as they come, without a validity check. Example for two bytes: 0xA0 gives
// 0xC0 | 2 and 0x80 | 0x20, that is 0xC2 0xA0.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
}  // namespace

float TextLayout::LineHeight() const { return _font.LineHeight(_size); }

// The width of [first, end) without its trailing spaces.
float TextLayout::WidthOf(std::u32string_view text, std::size_t first, std::size_t end) const {
    while (end > first && text[end - 1] == Space) --end;
    // Leading spaces still count here, and a range of nothing but spaces measures 0.
    float width = 0;
    for (std::size_t i = first; i < end; ++i) width += _font.Advance(text[i], _size);
    return width;
}

float TextLayout::Width(std::string_view utf8) const { return Width(DecodeUtf8(utf8)); }

float TextLayout::Width(std::u32string_view text) const {
    float widest = 0;
    // A maximum of 0 turns wrapping off, so only '\n' separates the lines compared.
    for (const TextLine& line : BreakLines(text, 0)) widest = std::max(widest, line.width);
    return widest;
}

std::vector<TextLine> TextLayout::BreakLines(std::u32string_view text, float maxWidth) const {
    std::vector<TextLine> lines;
    std::size_t begin = 0;
    while (true) {
        std::size_t end = text.find(U'\n', begin);
        if (end == std::u32string_view::npos) end = text.size();
        BreakParagraph(text, begin, end, maxWidth, lines);
        // A '\n' in last place leaves `end` one short of the size, so the loop runs once more and
        // adds an empty line: "a\n" has two lines, and an empty text has one.
        if (end == text.size()) break;
        begin = end + 1;
    }
    return lines;
}

void TextLayout::BreakParagraph(std::u32string_view text, std::size_t begin, std::size_t end, float maxWidth,
                                std::vector<TextLine>& lines) const {
    // A NaN width fails the first test and so wraps nothing either.
    const bool wrap = maxWidth > 0 && std::isfinite(maxWidth);
    const std::size_t none = std::u32string_view::npos;
    std::size_t lineStart = begin, i = begin, lastSpace = none;
    bool wordSeen = false;  // a non-space character on this line, so a space after it may end the line
    float width = 0;
    // Closes the line at `contentEnd` and restarts the scan at `next`. Characters already scanned
    // past the break are measured again for the new line, which is why all the per-line state is
    // reset.
    auto endLine = [&](std::size_t contentEnd, std::size_t next) {
        lines.push_back({lineStart, contentEnd - lineStart, WidthOf(text, lineStart, contentEnd)});
        // The spaces at a break belong to neither line.
        while (next < end && text[next] == Space) ++next;
        lineStart = i = next;
        lastSpace = none;
        wordSeen = false;
        width = 0;
    };
    // Example with advances of 10 and a maximum of 50: in "ab cd ef" the 'd' brings the width to
    // exactly 50 and fits, the second space makes it 60, and 'e' then breaks at that space,
    // leaving "ab cd" and "ef".
    while (i < end) {
        char32_t c = text[i];
        float advance = _font.Advance(c, _size);
        // A space never starts a break itself, so spaces may run past the edge; only the next
        // visible character decides.
        if (c == Space) {
            if (wordSeen) lastSpace = i;
            width += advance;
            ++i;
            continue;
        }
        // The `i > lineStart` test lets the first character stay however wide it is; without it
        // the scan would never move on.
        if (wrap && i > lineStart && width + advance > maxWidth) {
            if (lastSpace != none) {
                endLine(lastSpace, lastSpace + 1);
                continue;
            }
            // One word wider than the line: break it between characters, never beside a no-break space.
            std::size_t b = i;
            while (b > lineStart + 1 && (text[b - 1] == NoBreakSpace || text[b] == NoBreakSpace)) --b;
            // No allowed place was found, so the break falls at the overflowing character after
            // all.
            if (text[b - 1] == NoBreakSpace || text[b] == NoBreakSpace) b = i;
            endLine(b, b);
            continue;
        }
        wordSeen = true;
        width += advance;
        ++i;
    }
    // The rest of the paragraph is added even when empty, so blank lines keep their height.
    lines.push_back({lineStart, end - lineStart, WidthOf(text, lineStart, end)});
}

std::vector<std::string> TextLayout::LineTexts(std::string_view utf8, float maxWidth) const {
    std::u32string text = DecodeUtf8(utf8);
    std::vector<std::string> out;
    for (const TextLine& line : BreakLines(text, maxWidth)) {
        std::u32string_view content(text.data() + line.first, line.count);
        while (!content.empty() && content.back() == Space) content.remove_suffix(1);
        out.push_back(EncodeUtf8(content));
    }
    return out;
}

TextPlacement TextLayout::Place(std::string_view utf8, Rect rect, TextAnchor alignment, bool wrap) const {
    return Place(DecodeUtf8(utf8), rect, alignment, wrap);
}

TextPlacement TextLayout::Place(std::u32string_view text, Rect rect, TextAnchor alignment, bool wrap) const {
    TextPlacement out;
    out.lines = BreakLines(text, wrap ? rect.width : 0);
    out.lineHeight = LineHeight();
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, giving column 2
    // and row 1.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    float blockHeight = out.lineHeight * static_cast<float>(out.lines.size());
    // The top edge of the block, with y going up. For a rectangle from 0 to 100 and two lines of
    // 20, it is 100, 70 or 40. A block taller than the rectangle is not clipped.
    float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.center().y + blockHeight * 0.5f : rect.y + blockHeight;
    // Any line gap is shared above and below the glyphs, so a single line sits centred in its box.
    float ascent = _font.Ascent(_size);
    // With a line height of 20, an ascent of 14 and a descent of 4, the inset is 1 and the
    // baseline lies 15 below the line's top.
    float inset = (out.lineHeight - ascent - _font.Descent(_size)) * 0.5f;
    for (std::size_t k = 0; k < out.lines.size(); ++k) {
        const TextLine& line = out.lines[k];
        float lineTop = top - out.lineHeight * static_cast<float>(k);
        // A line wider than the rectangle starts left of it when centred or right-aligned.
        float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - line.width) * 0.5f : rect.x + rect.width - line.width;
        out.lineBoxes.push_back({x, lineTop - out.lineHeight, line.width, out.lineHeight});
        Vector2 pen{x, lineTop - inset - ascent};
        for (std::size_t i = line.first; i < line.first + line.count; ++i) {
            char32_t c = text[i];
            float advance = _font.Advance(c, _size);
            if (Drawable(c)) out.glyphs.push_back({c, pen, advance});
            // Undrawn characters move the pen too, which is what makes the gaps between words.
            pen.x += advance;
        }
    }
    return out;
}

}  // namespace Engine
