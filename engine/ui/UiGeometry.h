#pragma once
// Where the draw-list builder's parts (images, texts) put their triangles: corners in a graphic's own units,
// turned into vertices by the graphic's local-to-world matrix.
#include <array>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

namespace Engine {

struct UiCorner {
    Vector2 local;  // in the graphic's own units, relative to its pivot
    Vector2 uv;
};

// Counter-clockwise from the lower-left corner.
using Corner4 = std::array<UiCorner, 4>;

// Texture numbers of the draw list: 0 white, 1 the sprite atlas, 2 + n the glyph atlas's page n.
inline constexpr int WhiteTexture = 0;
inline constexpr int SpriteTexture = 1;
inline constexpr int FirstGlyphTexture = 2;

class UiGeometrySink {
public:
    virtual ~UiGeometrySink() = default;
    // A quad given in a graphic's own units.
    virtual void Quad(const Matrix4x4& toWorld, const Corner4& corners, Color color, int texture) = 0;
    // A quad already in the canvas's output space (screen pixels or world), counter-clockwise.
    virtual void WorldQuad(const std::array<Vector3, 4>& positions, const std::array<Vector2, 4>& uvs, Color color,
                           int texture) = 0;
};

}  // namespace Engine
