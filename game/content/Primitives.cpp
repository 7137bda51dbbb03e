/*
 * Builds triangle meshes for simple solids and a flat grid, and merges them into larger models.
 * Apart from the grid, the shapes go through AddTriangle, which gives each triangle three vertices
 * of its own. Box, Prism and Icosphere reach it through AddOutward, which fixes the winding from a
 * point inside, while Lathe relies on the order of its outline. Append then scales, turns and
 * moves a finished shape into a model, as Beam does with a box. SmoothNormals works on a finished
 * mesh, because it finds neighbouring faces by comparing vertex positions.
 */
#include "game/content/Primitives.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace Quellfort::Content {

using Engine::Color;
using Engine::MeshData;
using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr float Pi = 3.14159265358979f;

Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c) { return Vector3::Cross(b - a, c - a).Normalized(); }

// The cross product's length is twice the triangle's area, so this rejects areas below about 5e-8.
// Such slivers have no dependable normal.
bool Degenerate(Vector3 a, Vector3 b, Vector3 c) { return Vector3::Cross(b - a, c - a).SqrMagnitude() < 1e-14f; }

// A triangle turned so that its front faces away from `inside`.
void AddOutward(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 inside, Color color = Color::white()) {
    if (Degenerate(a, b, c)) return;
    const Vector3 centre = (a + b + c) / 3.0f;
    // Swapping two corners reverses the cross product and so the facing. The test holds only if
    // `inside` lies behind the face's plane, which a point within a convex shape does for all its
    // faces.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), centre - inside) < 0) std::swap(b, c);
    AddTriangle(mesh, a, b, c, color);
}

Vector3 Centroid(const std::vector<Vector3>& points) {
    Vector3 sum = Vector3::zero();
    for (Vector3 p : points) sum += p;
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}

}  // namespace

// The three per-vertex arrays must be equally long on entry: each gets three entries without
// padding, and the indices are counted from the positions alone. Callers drop degenerate corners
// first where they can occur.
void AddTriangle(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c, Color color) {
    const Vector3 normal = FaceNormal(a, b, c);
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (Vector3 p : {a, b, c}) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
    }
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
}

// Splits along the diagonal from a to c. If c and d coincide, the second half has no area and only
// the triangle a, b, c is added.
void AddQuad(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color) {
    if (!Degenerate(a, b, c)) AddTriangle(mesh, a, b, c, color);
    if (!Degenerate(a, c, d)) AddTriangle(mesh, a, c, d, color);
}

// `part` must not be the same mesh as `model`, since the loop reads the part's arrays while the
// model's grow. Normals or colours the part lacks are read as up and white.
void Append(MeshData& model, const MeshData& part, const Placement& placement, Color color) {
    const Vector3 s = placement.scale;
    // One or three negative axes turn the shape inside out, two amount to a rotation. Scale (-1,
    // 1, 1) has product -1, so the last two indices of each triangle are swapped below.
    const bool mirrored = s.x * s.y * s.z < 0;
    const auto first = static_cast<std::uint32_t>(model.positions.size());
    // Keep the model's per-vertex arrays the same length as its positions before adding to them.
    model.normals.resize(model.positions.size(), Vector3::up());
    model.colors.resize(model.positions.size(), Color::white());
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        model.positions.push_back(placement.position + placement.rotation * Vector3::Scale(part.positions[i], s));
        // Normals go with the inverse transpose: divided by the scale, then turned.
        const Vector3 n = i < part.normals.size() ? part.normals[i] : Vector3::up();
        // With scale (2, 1, 1) the normal (0.71, 0.71, 0) becomes (0.35, 0.71, 0), about (0.45,
        // 0.89, 0) once normalized, leaning away from the stretched axis. An axis flattened to 0
        // gives 0 instead of a division by zero.
        const Vector3 scaled{s.x != 0 ? n.x / s.x : 0, s.y != 0 ? n.y / s.y : 0, s.z != 0 ? n.z / s.z : 0};
        model.normals.push_back((placement.rotation * scaled).Normalized());
        model.colors.push_back((i < part.colors.size() ? part.colors[i] : Color::white()) * color);
    }
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const std::uint32_t a = first + part.indices[i], b = first + part.indices[i + 1], c = first + part.indices[i + 2];
        if (mirrored)
            model.indices.insert(model.indices.end(), {a, c, b});
        else
            model.indices.insert(model.indices.end(), {a, b, c});
    }
}

void SmoothNormals(MeshData& mesh, float creaseDegrees) {
    // Face normals per vertex (every vertex here belongs to one triangle, as the primitives make them).
    std::vector<Vector3> faceNormals(mesh.positions.size(), Vector3::up());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3 n = FaceNormal(mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                                     mesh.positions[mesh.indices[i + 2]]);
        for (std::size_t k = 0; k < 3; ++k) faceNormals[mesh.indices[i + k]] = n;
    }
    // Rounds to a grid of 1/4096 so that corners computed separately still meet under one key: 0.1
    // becomes 410. Comparing the floats directly would split corners that differ only by rounding.
    const auto key = [](Vector3 p) {
        const auto q = [](float v) { return static_cast<std::int64_t>(std::lround(v * 4096.0f)); };
        return std::array<std::int64_t, 3>{q(p.x), q(p.y), q(p.z)};
    };
    std::map<std::array<std::int64_t, 3>, std::vector<std::size_t>> atPosition;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) atPosition[key(mesh.positions[i])].push_back(i);
    const float minCos = std::cos(creaseDegrees * Pi / 180.0f);
    mesh.normals.assign(mesh.positions.size(), Vector3::up());
    for (const auto& [position, vertices] : atPosition) {
        for (std::size_t v : vertices) {
            Vector3 sum = Vector3::zero();
            // Each triangle counts once whatever its size, so a flat quad whose diagonal ends here
            // weighs double. At a crease of 30 degrees the limit is about 0.87; a box's
            // perpendicular faces have dot product 0 and stay sharp.
            for (std::size_t other : vertices)
                if (Vector3::Dot(faceNormals[v], faceNormals[other]) >= minCos) sum += faceNormals[other];
            // The sum can be zero when opposite normals cancel, or when at a crease of 0 rounding
            // puts a normal's product with itself just under 1. The face's own normal is used
            // then.
            mesh.normals[v] = sum.SqrMagnitude() > 0 ? sum.Normalized() : faceNormals[v];
        }
    }
}

MeshData Box() {
    MeshData mesh;
    const float h = 0.5f;
    // Each face as two triangles, turned away from the centre.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-h, h}) {
            Vector3 corners[4];
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // The corners run round the square's edge, so 0, 1, 2 and 0, 2, 3 share a diagonal and
            // cover it without overlap.
            const float us[4] = {-h, h, h, -h}, vs[4] = {-h, -h, h, h};
            for (int k = 0; k < 4; ++k) {
                corners[k][axis] = side;
                corners[k][u] = us[k];
                corners[k][v] = vs[k];
            }
            AddOutward(mesh, corners[0], corners[1], corners[2], Vector3::zero());
            AddOutward(mesh, corners[0], corners[2], corners[3], Vector3::zero());
        }
    return mesh;
}

// The outline may run either way round, as AddOutward settles the facing. Fewer than three points
// give an empty mesh.
MeshData Prism(const std::vector<Vector2>& outline) {
    MeshData mesh;
    if (outline.size() < 3) return mesh;
    std::vector<Vector3> left, right;
    for (Vector2 p : outline) {
        left.push_back({-0.5f, p.y, p.x});
        right.push_back({0.5f, p.y, p.x});
    }
    const Vector3 inside = (Centroid(left) + Centroid(right)) / 2.0f;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        AddOutward(mesh, left[i], left[j], right[j], inside);
        AddOutward(mesh, left[i], right[j], right[i], inside);
    }
    // Both ends are fans from point 0, which cover the outline exactly only if it is convex. Four
    // points give two triangles per end.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        AddOutward(mesh, left[0], left[i], left[i + 1], inside);
        AddOutward(mesh, right[0], right[i], right[i + 1], inside);
    }
    return mesh;
}

MeshData Wedge() { return Prism({{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}}); }

MeshData Lathe(const std::vector<Vector2>& outline, int segments) {
    MeshData mesh;
    if (outline.size() < 2 || segments < 3) return mesh;
    // Angle 0 looks along +z, a quarter turn along +x.
    const auto at = [segments](Vector2 p, int s) {
        // The modulo makes the last column reuse angle 0 exactly. The sine of a full turn in
        // floats is not quite 0 and would leave a hairline seam.
        const float a = 2.0f * Pi * static_cast<float>(s % segments) / static_cast<float>(segments);
        return Vector3{p.x * std::sin(a), p.y, p.x * std::cos(a)};
    };
    for (std::size_t i = 0; i + 1 < outline.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            const Vector3 p00 = at(outline[i], s), p01 = at(outline[i], s + 1);
            const Vector3 p10 = at(outline[i + 1], s), p11 = at(outline[i + 1], s + 1);
            // With the outline going up, this order faces outward (away from the axis).
            if (!Degenerate(p00, p11, p10)) AddTriangle(mesh, p00, p11, p10);
            // Where a ring has radius 0 its two points coincide, so one of the two triangles has
            // no area and is left out. A cone's side thus has one triangle per segment.
            if (!Degenerate(p00, p01, p11)) AddTriangle(mesh, p00, p01, p11);
        }
    // Flat ends: a disc toward -y at the bottom, toward +y at the top.
    const Vector2 bottom = outline.front(), top = outline.back();
    // The two discs list their rim points in opposite orders, which turns one down and the other
    // up. An end of radius 0 needs none.
    for (int s = 0; s < segments; ++s) {
        if (bottom.x > 0)
            AddTriangle(mesh, {0, bottom.y, 0}, at(bottom, s + 1), at(bottom, s));
        if (top.x > 0)
            AddTriangle(mesh, {0, top.y, 0}, at(top, s), at(top, s + 1));
    }
    return mesh;
}

MeshData Cylinder(int segments) { return Lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, segments); }

MeshData Cone(int segments) { return Lathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, segments); }

// `rings` must be at least 1, because the angle is divided by it. With 2 rings the outline is
// (0.5, -0.5), (0.35, 0.21), (0, 0.5).
MeshData Dome(int segments, int rings) {
    std::vector<Vector2> outline;
    for (int r = 0; r <= rings; ++r) {
        const float a = 0.5f * Pi * static_cast<float>(r) / static_cast<float>(rings);
        outline.push_back({0.5f * std::cos(a), -0.5f + std::sin(a)});
    }
    // The cosine of a quarter turn is not exactly 0 in floats. Setting it makes the top points
    // coincide, so Lathe closes the dome in a point.
    outline.back().x = 0;
    return Lathe(outline, segments);
}

MeshData Icosphere(int subdivisions) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Vector3& p : points) p = p.Normalized() * 0.5f;
    for (int level = 0; level < subdivisions; ++level) {
        // Neighbouring faces share an edge, and the ordered pair of indices lets both find the
        // same middle point. One level turns 12 points into 42 and 20 faces into 80.
        std::map<std::pair<int, int>, int> middles;
        const auto middle = [&](int a, int b) {
            const std::pair<int, int> edge{std::min(a, b), std::max(a, b)};
            if (auto it = middles.find(edge); it != middles.end()) return it->second;
            points.push_back(((points[a] + points[b]) / 2.0f).Normalized() * 0.5f);
            return middles[edge] = static_cast<int>(points.size() - 1);
        };
        std::vector<std::array<int, 3>> split;
        for (const auto& f : faces) {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            split.push_back({f[0], ab, ca});
            split.push_back({f[1], bc, ab});
            split.push_back({f[2], ca, bc});
            split.push_back({ab, bc, ca});
        }
        faces = std::move(split);
    }
    MeshData mesh;
    for (const auto& f : faces) AddOutward(mesh, points[f[0]], points[f[1]], points[f[2]], Vector3::zero());
    return mesh;
}

MeshData GridPlane(int cellsX, int cellsZ) {
    MeshData mesh;
    if (cellsX < 1 || cellsZ < 1) return mesh;
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            mesh.positions.push_back({static_cast<float>(i) / static_cast<float>(cellsX) - 0.5f, 0,
                                      static_cast<float>(j) / static_cast<float>(cellsZ) - 0.5f});
            mesh.normals.push_back(Vector3::up());
        }
    // Rows run along x and hold cellsX + 1 vertices, one more than the cells. With 2 cells along
    // x, vertex (1, 1) is number 4.
    const auto at = [cellsX](int i, int j) { return static_cast<std::uint32_t>(j * (cellsX + 1) + i); };
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            const std::uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            mesh.indices.insert(mesh.indices.end(), {a, d, c, a, c, b});
        }
    return mesh;
}

MeshData Beam(Vector3 from, Vector3 to, float thickness) {
    const Vector3 along = to - from;
    const float length = along.Magnitude();
    MeshData beam;
    // Coinciding ends have no direction, and the division by the length below would fail, so the
    // beam stays empty.
    if (length <= 0) return beam;
    Placement placement;
    placement.position = (from + to) / 2.0f;
    placement.rotation = Engine::Quaternion::FromToRotation(Vector3::forward(), along / length);
    // The box is scaled before it is turned, so the length goes on z, the axis the rotation lays
    // along the beam. From (0, 0, 0) to (0, 0, 4) the centre is (0, 0, 2) and the z scale 4.
    placement.scale = {thickness, thickness, length};
    Append(beam, Box(), placement);
    return beam;
}

// Append scales before it turns, so a part placed with this rotation still takes its length in
// scale.y: {1, 4, 1} makes a cylinder 4 long along z.
Engine::Quaternion AlongZ() { return Engine::Quaternion::FromToRotation(Vector3::up(), Vector3::forward()); }

Engine::Quaternion AlongX() { return Engine::Quaternion::FromToRotation(Vector3::up(), Vector3::right()); }

}  // namespace Quellfort::Content
