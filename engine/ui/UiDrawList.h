#pragma once
// What the canvases draw this frame, as textured triangles ready for a renderer: every enabled canvas in draw
// order (sortingOrder, then enabling order), graphics in sibling order within. Built on the CPU with no GL, so
// layout, fills and text placement are testable headless; the renderer only uploads and draws it.
//
// Screen-space vertices are in window pixels with the origin at the bottom-left (the Screen convention);
// world-space canvases (enemy health bars) give world positions and are drawn with the 3D camera, depth-tested.
// Textures: 0 is a 1×1 white texel (plain rectangles), the others are the atlases listed in `textures`: 1 the
// sprite atlas (RGBA), 2 + n the glyph atlas's page n (A8). Texture coordinates have v = 0 at a texture's first
// (top) row. Triangles are counter-clockwise in their canvas's plane seen from its front (for a screen canvas:
// on the screen, y up); world-space ones face the camera only because their canvas is turned toward it, so draw
// them without face culling.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {

class Runtime;

struct UiVertex {
    Vector3 position;  // screen pixels (z = 0) or world metres
    Vector2 uv;
    Color color;  // premultiplied by nothing: straight alpha
};

// A CPU-side RGBA8 or A8 texture (the glyph atlas, the sprite atlas). `version` changes whenever the pixels
// do, so the renderer re-uploads only then.
struct UiTexture {
    int width = 0;
    int height = 0;
    int channels = 4;  // 1: alpha only (glyphs, drawn as white × vertex colour), 4: RGBA
    const std::uint8_t* pixels = nullptr;
    std::uint64_t version = 0;
};

struct UiBatch {
    int texture = 0;  // 0: white; n > 0: textures[n - 1]
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    std::vector<UiBatch> screenBatches;  // in draw order
    std::vector<UiBatch> worldBatches;   // in draw order
    std::vector<UiTexture> textures;

    void Clear();
};

// Lays out every canvas of the runtime and fills `out` (cleared first).
void BuildUiDrawList(Runtime& runtime, UiDrawList& out);

}  // namespace Engine
