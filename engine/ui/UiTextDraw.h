#pragma once
// Turns a Text into glyph quads for the draw list.
//
// The text is laid out in its rectangle's units (TextLayout), then each glyph is drawn from a bitmap rasterised at
// the pixel size the text really has: fontSize × the screen pixels per unit of the label's Transform (the canvas
// scale times any scale of the label and its parents). On an unrotated screen label every pen position is snapped
// to a whole pixel, so each bitmap texel lands on one screen pixel — crisp at any window size. With wrapping on,
// glyphs are cut at the rectangle's left and right edges, so no ink falls outside it horizontally.
// Rotated labels and world-space labels are drawn from the same bitmaps mapped onto their plane.
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class Text;

namespace UiTextDraw {

// The pixel size a label's glyphs are rasterised at (its font size on a world-space canvas).
int PixelSize(Text& text, bool worldSpace);
void Draw(Text& text, bool worldSpace, UiGeometrySink& sink);
// The glyph atlas's pages, appended in order (texture FirstGlyphTexture + n is page n).
void AppendGlyphTextures(std::vector<UiTexture>& textures);

}  // namespace UiTextDraw
}  // namespace Engine
