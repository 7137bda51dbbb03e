#pragma once
// A TrueType font (stb_truetype) for measuring and drawing text, with its glyphs rasterised on demand.
//
// Metrics take an em size in any unit (canvas units for layout, pixels for drawing) and scale linearly, so a
// layout measured in canvas units holds at every screen size. Glyph bitmaps are rasterised at a whole pixel size
// — the size the text really has on screen — into the font's glyph atlas, once per codepoint and size; nothing is
// ever drawn from a scaled bitmap. No shaping and no kerning: Chinese needs none, and the game's Latin text is
// digits and short words.
//
// A font file that is missing or unreadable logs one error and leaves the font unloaded: it then rasterises
// nothing, while measurement still answers (half an em for narrow scripts, a whole em for wide ones), so layout
// code keeps working.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/GlyphAtlas.h"

struct stbtt_fontinfo;

namespace Engine {

class Font {
public:
    static constexpr const char* DefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr int MaxPixelSize = 512;

    // WenQuanYi Micro Hei (face 0), loaded on first use.
    static Font& Default();

    explicit Font(const std::string& path, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const { return _info != nullptr; }

    float Advance(char32_t codepoint, float size) const;
    float Ascent(float size) const;      // above the baseline
    float Descent(float size) const;     // below the baseline (positive)
    float LineHeight(float size) const;  // baseline to baseline
    bool HasGlyph(char32_t codepoint) const;

    // A rasterised glyph: where it lies in the atlas and where its bitmap sits relative to the pen on the
    // baseline, in pixels with y down (as the bitmap's rows go).
    struct Glyph {
        int page = 0;
        int x = 0, y = 0, width = 0, height = 0;  // in the atlas page; width or height 0: nothing to draw
        int left = 0, top = 0;                    // bitmap's top-left from the pen
    };
    // The glyph at a whole pixel size (clamped to 1..MaxPixelSize), rasterised into the atlas on first use.
    const Glyph& GlyphAt(char32_t codepoint, int pixelSize);

    const GlyphAtlas& atlas() const { return _atlas; }

private:
    struct Metrics {
        int glyphIndex = 0;
        int advance = 0;  // font units
    };
    const Metrics& MetricsOf(char32_t codepoint) const;
    float Scale(float size) const;

    std::vector<unsigned char> _data;
    std::unique_ptr<stbtt_fontinfo> _info;
    int _unitsPerEm = 1;
    int _ascent = 0, _descent = 0, _lineGap = 0;  // font units, descent negative
    mutable std::unordered_map<char32_t, Metrics> _metrics;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    GlyphAtlas _atlas;
    std::vector<std::uint8_t> _bitmap;  // scratch for rasterising
};

}  // namespace Engine
