/*
 * Loads a TrueType file into memory and answers measuring and drawing requests through
 * stb_truetype. Measuring looks up a codepoint's metrics in font units, caches them and scales
 * them to the caller's size; drawing rasterises a glyph at a whole pixel size, packs it into the
 * atlas and caches where it went. Both check loaded() before touching stb_truetype, so a font that
 * failed to load still yields estimated sizes and empty glyphs.
 */
#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace Engine {

namespace {
// Stand-in metrics of an unloaded font, in ems.
constexpr float FallbackAscent = 0.8f, FallbackDescent = 0.2f, FallbackLineHeight = 1.2f;

bool IsWide(char32_t c) { return c >= 0x2E80; }  // CJK, kana, hangul, fullwidth forms

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

Font& Font::Default() {
    static Font font(DefaultPath, 0);
    return font;
}

Font::Font(const std::string& path, int faceIndex) {
    _data = ReadFile(path);
    if (_data.empty()) {
        Log::Error(Log::Format("font '", path, "' could not be read: text will not be drawn (install fonts-wqy-microhei)"));
        return;
    }
    // A collection file holds several faces; the offset is negative when faceIndex is not among
    // them.
    int offset = stbtt_GetFontOffsetForIndex(_data.data(), faceIndex);
    auto info = std::make_unique<stbtt_fontinfo>();
    if (offset < 0 || !stbtt_InitFont(info.get(), _data.data(), offset)) {
        Log::Error(Log::Format("font '", path, "' face ", faceIndex, " is not a usable TrueType font: text will not be drawn"));
        _data.clear();
        return;
    }
    // stb_truetype keeps a pointer into _data instead of copying it, so _data must not change
    // while _info is in use.
    _info = std::move(info);
    stbtt_GetFontVMetrics(_info.get(), &_ascent, &_descent, &_lineGap);
    // Units per em: the scale that maps one em to one pixel, inverted.
    _unitsPerEm = std::max(1, static_cast<int>(std::lround(1.0f / stbtt_ScaleForMappingEmToPixels(_info.get(), 1.0f))));
}

// Defined here because deleting stbtt_fontinfo needs its full type, which the header only
// declares.
Font::~Font() = default;

// With 2048 units per em, size 16 gives 1/128, so an advance of 1024 units becomes 8.
float Font::Scale(float size) const { return size / static_cast<float>(_unitsPerEm); }

// Needs a loaded font. Codepoints the font lacks are remembered too, with glyph index 0.
const Font::Metrics& Font::MetricsOf(char32_t codepoint) const {
    auto it = _metrics.find(codepoint);
    if (it != _metrics.end()) return it->second;
    Metrics m;
    m.glyphIndex = stbtt_FindGlyphIndex(_info.get(), static_cast<int>(codepoint));
    int leftSideBearing = 0;
    stbtt_GetGlyphHMetrics(_info.get(), m.glyphIndex, &m.advance, &leftSideBearing);
    return _metrics.emplace(codepoint, m).first->second;
}

float Font::Advance(char32_t codepoint, float size) const {
    if (codepoint == U'\n' || codepoint == U'\r') return 0;
    if (!loaded()) return size * (IsWide(codepoint) ? 1.0f : 0.5f);
    if (codepoint == 0xA0) codepoint = U' ';  // a no-break space is as wide as a space
    return MetricsOf(codepoint).advance * Scale(size);
}

float Font::Ascent(float size) const { return loaded() ? _ascent * Scale(size) : FallbackAscent * size; }

float Font::Descent(float size) const { return loaded() ? -_descent * Scale(size) : FallbackDescent * size; }

// The descent is negative, so subtracting it adds: 900 - (-200) + 100 = 1200 units.
float Font::LineHeight(float size) const {
    return loaded() ? (_ascent - _descent + _lineGap) * Scale(size) : FallbackLineHeight * size;
}

bool Font::HasGlyph(char32_t codepoint) const { return loaded() && MetricsOf(codepoint).glyphIndex != 0; }

const Font::Glyph& Font::GlyphAt(char32_t codepoint, int pixelSize) {
    // Clamped before the key is built, so sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    // Size in the upper 32 bits, codepoint in the lower, so no two pairs collide.
    std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    Glyph g;
    if (loaded() && codepoint != U' ' && codepoint != 0xA0 && codepoint != U'\n') {
        float scale = stbtt_ScaleForMappingEmToPixels(_info.get(), static_cast<float>(pixelSize));
        int glyph = MetricsOf(codepoint).glyphIndex;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(_info.get(), glyph, scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            _bitmap.assign(static_cast<std::size_t>(w) * h, 0);
            stbtt_MakeGlyphBitmap(_info.get(), _bitmap.data(), w, h, w, scale, scale, glyph);
            GlyphAtlas::Place place = _atlas.Add(w, h, _bitmap.data());
            g = {place.page, place.x, place.y, w, h, x0, y0};
        }
    }
    // Blank glyphs are cached as well, with zero width and height.
    return _glyphs.emplace(key, g).first->second;
}

}  // namespace Engine
