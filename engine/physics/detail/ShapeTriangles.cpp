/*
 * Turns a box or a capsule into triangles appended to lists that may already hold other shapes.
 * New indices count from the size of the vertex list when a face or capsule begins, so many shapes
 * can share one pair of lists. Corners are laid out around the shape's own centre and moved to the
 * world as they are stored. Corner order decides which side of a triangle faces out, so it must
 * survive any edit.
 */
#include "engine/physics/detail/ShapeTriangles.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine::PhysicsDetail {

namespace {

constexpr int RingSegments = 8;    // vertices around each ring
constexpr int HemisphereRings = 3;  // rings from a pole down to the equator, the equator included

void AppendTriangle(std::vector<int>& indices, int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// One face of the box: centre c, half-axes u and v with Cross(u, v) pointing outward.
void AppendFace(const Matrix4x4& m, Vector3 c, Vector3 u, Vector3 v, std::vector<Vector3>& vertices,
                std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(m.MultiplyPoint3x4(c - u - v));
    vertices.push_back(m.MultiplyPoint3x4(c + u - v));
    vertices.push_back(m.MultiplyPoint3x4(c + u + v));
    vertices.push_back(m.MultiplyPoint3x4(c - u + v));
    AppendTriangle(indices, base, base + 1, base + 2);
    AppendTriangle(indices, base, base + 2, base + 3);
}

}  // namespace

void AppendBoxTriangles(const Matrix4x4& localToWorld, Vector3 center, Vector3 halfExtents,
                        std::vector<Vector3>& vertices, std::vector<int>& indices) {
    const Vector3 x{halfExtents.x, 0, 0}, y{0, halfExtents.y, 0}, z{0, 0, halfExtents.z};
    // The two half-axes are ordered so their cross product leaves the box: Cross(y, z) points
    // along +x, and the opposite face swaps them to point along -x.
    AppendFace(localToWorld, center + x, y, z, vertices, indices);
    AppendFace(localToWorld, center - x, z, y, vertices, indices);
    AppendFace(localToWorld, center + y, z, x, vertices, indices);
    AppendFace(localToWorld, center - y, x, z, vertices, indices);
    AppendFace(localToWorld, center + z, x, y, vertices, indices);
    AppendFace(localToWorld, center - z, y, x, vertices, indices);
}

void AppendCapsuleTriangles(Vector3 center, Quaternion rotation, float radius, float cylinderHalfHeight,
                            std::vector<Vector3>& vertices, std::vector<int>& indices) {
    // The profile from top to bottom as (height, ring radius): the upper hemisphere down to its equator, the
    // lower hemisphere's equator when a cylinder separates them, then the lower hemisphere.
    const float h = std::max(0.0f, cylinderHalfHeight);
    std::vector<Vector2> rings;
    // Starts at 1 because the pole is a single vertex stored apart; the rings stand 30, 60 and 90
    // degrees from it.
    for (int i = 1; i <= HemisphereRings; ++i) {
        float theta = 0.5f * Mathf::PI * static_cast<float>(i) / HemisphereRings;
        rings.push_back({h + radius * std::cos(theta), radius * std::sin(theta)});
    }
    // Without a cylinder the two equators coincide, and a second ring would add a band of
    // zero-area triangles. A sphere thus has 5 rings and 42 vertices, a capsule 6 and 50.
    if (h > 0) rings.push_back({-h, radius});
    for (int i = 1; i < HemisphereRings; ++i) {
        float theta = 0.5f * Mathf::PI * (1.0f + static_cast<float>(i) / HemisphereRings);
        rings.push_back({-h + radius * std::cos(theta), radius * std::sin(theta)});
    }

    auto place = [&](Vector3 local) { return center + rotation * local; };
    const int top = static_cast<int>(vertices.size());
    vertices.push_back(place({0, h + radius, 0}));
    for (Vector2 ring : rings) {
        for (int j = 0; j < RingSegments; ++j) {
            float phi = 2.0f * Mathf::PI * static_cast<float>(j) / RingSegments;
            vertices.push_back(place({ring.y * std::cos(phi), ring.x, ring.y * std::sin(phi)}));
        }
    }
    const int bottom = static_cast<int>(vertices.size());
    vertices.push_back(place({0, -h - radius, 0}));

    // Ring vertices follow the top pole directly, 8 to a ring. The remainder closes the ring: j =
    // 8 returns to vertex 0 instead of running into the next ring.
    auto at = [&](int ring, int j) { return top + 1 + ring * RingSegments + (j % RingSegments); };
    const int last = static_cast<int>(rings.size()) - 1;
    for (int j = 0; j < RingSegments; ++j) {
        AppendTriangle(indices, top, at(0, j + 1), at(0, j));
        for (int k = 0; k < last; ++k) {
            AppendTriangle(indices, at(k, j), at(k, j + 1), at(k + 1, j));
            AppendTriangle(indices, at(k, j + 1), at(k + 1, j + 1), at(k + 1, j));
        }
        AppendTriangle(indices, bottom, at(last, j), at(last, j + 1));
    }
}

}  // namespace Engine::PhysicsDetail
