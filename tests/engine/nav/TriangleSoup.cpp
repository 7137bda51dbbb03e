/*
 * Builds triangle lists for the navigation tests by appending to one pair of vertex and index
 * arrays. Grids and boxes both come down to AddQuad, so shapes can be added one after another.
 * Quads do not share vertices; neighbours repeat equal positions.
 */
#include "tests/engine/nav/TriangleSoup.h"

#include <cmath>

namespace Engine::Testing {

void TriangleSoup::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // Read before the insert: with 4 vertices present, the new triangles are 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void TriangleSoup::AddGrid(Rect area, float step, const std::function<float(float, float)>& height,
                           const Rect* hole) {
    // Rounded, since a float quotient just below a whole number would otherwise lose a row.
    const int nx = static_cast<int>(std::round((area.maxX - area.minX) / step));
    const int nz = static_cast<int>(std::round((area.maxZ - area.minZ) / step));
    auto at = [&](int i, int k) {
        const float x = area.minX + i * step, z = area.minZ + k * step;
        return Vector3{x, height(x, z), z};
    };
    for (int i = 0; i < nx; ++i) {
        for (int k = 0; k < nz; ++k) {
            // The centre decides for the whole cell, so a hole's edge follows cell borders.
            const float cx = area.minX + (i + 0.5f) * step, cz = area.minZ + (k + 0.5f) * step;
            if (hole && hole->Contains(cx, cz)) continue;
            // Going +z then +x around the cell faces the triangles up (Cross(b - a, c - a).y > 0).
            AddQuad(at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i + 1, k));
        }
    }
}

void TriangleSoup::AddBox(Rect f, float baseY, float topY) {
    // The top and four sides face outwards; there is no bottom.
    AddQuad({f.minX, topY, f.minZ}, {f.minX, topY, f.maxZ}, {f.maxX, topY, f.maxZ}, {f.maxX, topY, f.minZ});
    AddQuad({f.minX, baseY, f.minZ}, {f.minX, topY, f.minZ}, {f.maxX, topY, f.minZ}, {f.maxX, baseY, f.minZ});
    AddQuad({f.maxX, baseY, f.maxZ}, {f.maxX, topY, f.maxZ}, {f.minX, topY, f.maxZ}, {f.minX, baseY, f.maxZ});
    AddQuad({f.minX, baseY, f.maxZ}, {f.minX, topY, f.maxZ}, {f.minX, topY, f.minZ}, {f.minX, baseY, f.minZ});
    AddQuad({f.maxX, baseY, f.minZ}, {f.maxX, topY, f.minZ}, {f.maxX, topY, f.maxZ}, {f.maxX, baseY, f.maxZ});
}

TriangleSoup TriangleSoup::Flat(float half, float step) {
    TriangleSoup soup;
    soup.AddGrid({-half, -half, half, half}, step, [](float, float) { return 0.0f; });
    return soup;
}

}  // namespace Engine::Testing
