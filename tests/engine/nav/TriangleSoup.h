#pragma once
// Small ground geometries for navigation tests, built as triangle soups with upward-facing triangles.
#include <functional>
#include <vector>

#include "engine/math/Vector.h"

namespace Engine::Testing {

struct Rect {
    float minX, minZ, maxX, maxZ;
    bool Contains(float x, float z, float margin = 0) const {
        return x > minX - margin && x < maxX + margin && z > minZ - margin && z < maxZ + margin;
    }
};

struct TriangleSoup {
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    // Quad a-b-c-d with a, b, c, d in order around it.
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
    // A ground grid over `area` in cells of `step` metres; `height(x, z)` gives the surface; cells whose
    // centre lies in `hole` are left out.
    void AddGrid(Rect area, float step, const std::function<float(float, float)>& height,
                 const Rect* hole = nullptr);
    // The top and the four sides of a box standing on y = baseY.
    void AddBox(Rect footprint, float baseY, float topY);
    // A plain one for the common case: a flat square of half-size `half` at y = 0.
    static TriangleSoup Flat(float half, float step = 2.0f);
};

}  // namespace Engine::Testing
