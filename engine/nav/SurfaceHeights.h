#pragma once
// The heights of the baked ground itself, looked up by position. The navigation mesh follows the ground only to
// within a few voxels (more on slopes); agents stand on these heights instead.
#include <optional>
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {

class SurfaceHeights {
public:
    // Keeps every triangle that is not vertical, binned in a grid over x and z.
    void Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices);
    void Clear();

    // The height of the ground at (x, z) nearest to `y` within [y - below, y + above]; empty when none.
    std::optional<float> HeightNear(float x, float z, float y, float below, float above) const;

private:
    struct Triangle {
        float ax, az, bx, bz, cx, cz;  // corners on the ground plane
        float ay, by, cy;
        float inverseArea;             // 1 / twice the signed area on the ground plane
    };
    int ColumnOf(float x) const;
    int RowOf(float z) const;

    std::vector<Triangle> _triangles;
    std::vector<int> _cellStart;  // _cellTriangles[_cellStart[c] .. _cellStart[c + 1]) lie over cell c
    std::vector<int> _cellTriangles;
    float _originX = 0, _originZ = 0, _cellSize = 1;
    int _cellsX = 0, _cellsZ = 0;
};

}  // namespace Engine
