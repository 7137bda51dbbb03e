/*
 * Lays out a label's text, picks a bitmap size for its glyphs and sends the sink one quad for each
 * glyph that has any width left after clipping. Draw runs the whole path: fitted font size,
 * placement, pixel size, then DrawUpright for plain screen labels or DrawMapped for the rest.
 * Layout and bitmap size both start from FittedFontSize, which keeps them in step. That size
 * depends on one text scale shared by all labels, while the fit found for a label is cached in its
 * Text.
 */
#include "engine/ui/UiTextDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace Engine::UiTextDraw {

namespace {

constexpr float PageTexels = static_cast<float>(GlyphAtlas::PageSize);

// A glyph's bitmap as a rectangle (x0..x1 left to right, y0..y1 bottom to top) and its texture coordinates.
struct GlyphBox {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;  // v0 at y0 (the bitmap's bottom row), v1 at y1
};

// The box hangs down from the pen, while atlas rows count downward, so the bottom edge takes the
// larger v. With pen (10, 50), left 1, top 4, a 6 by 8 bitmap and one unit per texel, it spans x
// 11..17 and y 38..46.
GlyphBox BoxOf(const Font::Glyph& g, Vector2 pen, float unitsPerTexel) {
    float left = pen.x + g.left * unitsPerTexel;
    float top = pen.y - g.top * unitsPerTexel;
    return {left,
            top - g.height * unitsPerTexel,
            left + g.width * unitsPerTexel,
            top,
            g.x / PageTexels,
            (g.y + g.height) / PageTexels,
            (g.x + g.width) / PageTexels,
            g.y / PageTexels};
}

// Cuts the box to [minX, maxX]; false when nothing is left.
bool ClipX(GlyphBox& b, float minX, float maxX) {
    if (b.x1 <= minX || b.x0 >= maxX) return false;
    // Measured before either cut, so a box sticking out on both sides is trimmed at its original
    // scale. For a box 0..10 with u 0.2..0.4 and minX 5, u0 moves to 0.3.
    float width = b.x1 - b.x0, uWidth = b.u1 - b.u0;
    if (b.x0 < minX) {
        b.u0 += (minX - b.x0) / width * uWidth;
        b.x0 = minX;
    }
    if (b.x1 > maxX) {
        b.u1 -= (b.x1 - maxX) / width * uWidth;
        b.x1 = maxX;
    }
    return true;
}

std::array<Vector2, 4> Uvs(const GlyphBox& b) { return {{{b.u0, b.v0}, {b.u1, b.v0}, {b.u1, b.v1}, {b.u0, b.v1}}}; }

// Screen pixels per unit of the label, and whether it is drawn upright (no rotation or mirroring).
struct ScreenMapping {
    float pixelsPerUnit = 1;
    bool upright = false;
};

// Transforms the unit axes as directions, so the label's position plays no part. A uniform scale
// of 2 gives 2 pixels per unit and upright; a 2 by 3 stretch is not upright, because one bitmap
// texel could not cover one square pixel.
ScreenMapping MappingOf(const Matrix4x4& toWorld) {
    Vector3 ax = toWorld.MultiplyVector({1, 0, 0}), ay = toWorld.MultiplyVector({0, 1, 0});
    ScreenMapping m;
    m.pixelsPerUnit = std::sqrt(ay.x * ay.x + ay.y * ay.y);
    m.upright = std::fabs(ax.y) < 1e-4f && std::fabs(ay.x) < 1e-4f && ax.x > 0 && ay.y > 0 &&
                std::fabs(ax.x - ay.y) < 1e-3f * ay.y;
    return m;
}

void DrawUpright(const TextPlacement& placed, Font& font, int pixelSize, Rect rect, bool clip, Color color,
                 const Matrix4x4& toWorld, UiGeometrySink& sink) {
    // An upright label's x does not depend on y, so a point at y 0 is enough to find each clip
    // edge.
    float minX = toWorld.MultiplyPoint3x4({rect.x, 0, 0}).x;
    float maxX = toWorld.MultiplyPoint3x4({rect.x + rect.width, 0, 0}).x;
    for (const PlacedGlyph& p : placed.glyphs) {
        const Font::Glyph& g = font.GlyphAt(p.codepoint, pixelSize);
        if (g.width == 0) continue;
        Vector3 pen = toWorld.MultiplyPoint3x4({p.pen.x, p.pen.y, 0});
        // Rounded after the transform, since only there are the units pixels; rounding in label
        // units would not land on whole pixels at a fractional scale.
        GlyphBox b = BoxOf(g, {std::round(pen.x), std::round(pen.y)}, 1.0f);
        if (clip && !ClipX(b, minX, maxX)) continue;
        sink.WorldQuad({{{b.x0, b.y0, 0}, {b.x1, b.y0, 0}, {b.x1, b.y1, 0}, {b.x0, b.y1, 0}}}, Uvs(b), color,
                       FirstGlyphTexture + g.page);
    }
}

void DrawMapped(const TextPlacement& placed, Font& font, int pixelSize, float unitsPerTexel, Rect rect, bool clip,
                Color color, const Matrix4x4& toWorld, UiGeometrySink& sink) {
    for (const PlacedGlyph& p : placed.glyphs) {
        const Font::Glyph& g = font.GlyphAt(p.codepoint, pixelSize);
        if (g.width == 0) continue;
        // The box and its clipping stay in label units, so the cut follows the label's own edges
        // however the matrix turns it.
        GlyphBox b = BoxOf(g, p.pen, unitsPerTexel);
        if (clip && !ClipX(b, rect.x, rect.x + rect.width)) continue;
        Corner4 corners{UiCorner{{b.x0, b.y0}, {b.u0, b.v0}}, UiCorner{{b.x1, b.y0}, {b.u1, b.v0}},
                        UiCorner{{b.x1, b.y1}, {b.u1, b.v1}}, UiCorner{{b.x0, b.y1}, {b.u0, b.v1}}};
        sink.Quad(toWorld, corners, color, FirstGlyphTexture + g.page);
    }
}

}  // namespace

namespace {

float g_textScale = 1.0f;

// Left unclamped so that Draw can tell whether PixelSize had to change it. A fitted size of 20 at
// 1.5 pixels per unit gives 30; in world space it stays 20.
long UnclampedPixelSize(Text& text, bool worldSpace) {
    float scale = worldSpace ? 1.0f : MappingOf(text.transform().localToWorldMatrix()).pixelsPerUnit;
    return std::lround(FittedFontSize(text) * scale);
}

bool Fits(const Font& font, const Text& text, float size, Rect rect) {
    const TextPlacement placed = TextLayout(font, size).Place(text.text, rect, text.alignment, text.wrap);
    // Half a unit of slack absorbs rounding: three lines of height 20 still fit a rectangle 59.5
    // high.
    if (static_cast<float>(placed.lines.size()) * placed.lineHeight > rect.height + 0.5f) return false;
    for (const TextLine& line : placed.lines)
        if (line.width > rect.width + 0.5f) return false;
    return true;
}

}  // namespace

// NaN, infinity, zero and negative values fall back to 1, so the sizes derived from the scale stay
// finite and positive.
void SetTextScale(float scale) { g_textScale = std::isfinite(scale) && scale > 0 ? scale : 1.0f; }
float TextScale() { return g_textScale; }

// Searched in whole units from the scaled size down; the answer is kept until the text, size or rectangle change.
float FittedFontSize(Text& text) {
    const float own = static_cast<float>(text.fontSize);
    // Shrinking needs no fit test: size 20 at scale 0.8 is simply 16. An empty text never grows.
    if (g_textScale <= 1.0f || text.text.empty()) return own * std::min(g_textScale, 1.0f);
    const Font& font = Font::Default();
    if (!font.loaded()) return own;
    const Rect rect = text.rectTransform().rect();
    Text::FitCache& cache = text.fitCache;
    // The shared scale is part of the key, so SetTextScale need not visit any label; an outdated
    // entry just fails to match.
    if (cache.valid && cache.text == text.text && cache.fontSize == text.fontSize && cache.scale == g_textScale &&
        cache.width == rect.width && cache.height == rect.height && cache.wrap == text.wrap)
        return cache.fitted;
    float fitted = own;
    // Size 20 at scale 1.5 tries 30, 29 and so on down to 21. The label's own size is not tested,
    // being the fallback when none of these fits.
    for (float size = std::floor(own * g_textScale); size > own; size -= 1.0f) {
        if (Fits(font, text, size, rect)) {
            fitted = size;
            break;
        }
    }
    // A search that found nothing is stored too, which spares a crowded label a layout per
    // candidate size on every call.
    cache = {true, text.text, text.fontSize, g_textScale, rect.width, rect.height, text.wrap, fitted};
    return fitted;
}

int PixelSize(Text& text, bool worldSpace) {
    // Clamped while still a long, before narrowing to int. The lower bound of 1 also keeps Draw's
    // division by the pixel size valid.
    return static_cast<int>(std::clamp(UnclampedPixelSize(text, worldSpace), 1L, static_cast<long>(Font::MaxPixelSize)));
}

void Draw(Text& text, bool worldSpace, UiGeometrySink& sink) {
    Color color = text.EffectiveColor();
    Font& font = Font::Default();
    if (color.a <= 0 || text.text.empty() || text.fontSize <= 0 || !font.loaded()) return;
    Rect rect = text.rectTransform().rect();
    const float fontSize = FittedFontSize(text);
    TextLayout layout(font, fontSize);
    TextPlacement placed = layout.Place(text.text, rect, text.alignment, text.wrap);
    const Matrix4x4& toWorld = text.transform().localToWorldMatrix();
    ScreenMapping mapping = MappingOf(toWorld);
    int pixelSize = PixelSize(text, worldSpace);
    // Bitmaps map 1:1 onto pixels unless the size had to be clamped (a huge or tiny label): then they stretch.
    const bool upright = !worldSpace && mapping.upright && pixelSize == UnclampedPixelSize(text, worldSpace);
    auto draw = [&](const TextPlacement& glyphs, Color c) {
        if (upright)
            DrawUpright(glyphs, font, pixelSize, rect, text.wrap, c, toWorld, sink);
        else
            DrawMapped(glyphs, font, pixelSize, fontSize / static_cast<float>(pixelSize), rect, text.wrap, c,
                       toWorld, sink);
    };
    if (text.outlineWidth > 0 && text.outlineColor.a > 0) {
        // At least a whole pixel, so the rim shows at any scale.
        const float w = std::max(text.outlineWidth, mapping.pixelsPerUnit > 0 ? 1.0f / mapping.pixelsPerUnit : 0.0f);
        Color rim = text.outlineColor;
        // The rim fades along with the label's own alpha.
        rim.a *= color.a;
        // The rim is the whole text repeated in eight directions; 0.7 on both axes keeps the
        // diagonal copies at about the same distance as the straight ones.
        for (Vector2 d : {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1}, Vector2{0.7f, 0.7f},
                          Vector2{-0.7f, 0.7f}, Vector2{0.7f, -0.7f}, Vector2{-0.7f, -0.7f}}) {
            // Each direction starts from the unshifted placement, otherwise the offsets would add
            // up.
            TextPlacement shifted = placed;
            for (PlacedGlyph& p : shifted.glyphs) p.pen = p.pen + d * w;
            draw(shifted, rim);
        }
    }
    // Sent after the rim copies so that a sink painting in order puts the letters on top.
    draw(placed, color);
}

// The draw functions number pages from FirstGlyphTexture, so the list must already hold exactly
// the textures before that number.
void AppendGlyphTextures(std::vector<UiTexture>& textures) {
    const GlyphAtlas& atlas = Font::Default().atlas();
    for (int page = 0; page < atlas.pageCount(); ++page)
        textures.push_back({GlyphAtlas::PageSize, GlyphAtlas::PageSize, 1, atlas.pixels(page), atlas.version(page)});
}

}  // namespace Engine::UiTextDraw
