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

// Every label is drawn at its font size times the text scale (the player's text size, 1 by default), as far as
// its text still fits its rectangle: the largest size between its own font size and the scaled one at which the
// lines fit the rectangle's height (and, without wrapping, its width). A text that does not fit even at its own
// size keeps that size, as before.
void SetTextScale(float scale);
float TextScale();
// The size a label is drawn at now (canvas units), by the rule above.
float FittedFontSize(Text& text);

// The pixel size a label's glyphs are rasterised at (its font size on a world-space canvas).
int PixelSize(Text& text, bool worldSpace);
void Draw(Text& text, bool worldSpace, UiGeometrySink& sink);
// The glyph atlas's pages, appended in order (texture FirstGlyphTexture + n is page n).
void AppendGlyphTextures(std::vector<UiTexture>& textures);

}  // namespace UiTextDraw
}  // namespace Engine
