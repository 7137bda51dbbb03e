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

class UiGeometrySink {
public:
    virtual ~UiGeometrySink() = default;
    virtual void Quad(const Matrix4x4& toWorld, const Corner4& corners, Color color, int texture) = 0;
};

}  // namespace Engine
