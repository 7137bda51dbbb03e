/*
 * Computes a mesh's axis-aligned box in one pass over its positions and holds the process's single
 * set of registries.
 */
#include "engine/render/RenderResources.h"

#include <algorithm>

namespace Engine {

Vector3 MeshData::BoundsMin() const {
    if (positions.empty()) return {};
    // Starting from a real position, not zero, keeps the box tight for a mesh lying wholly to one
    // side of its origin.
    Vector3 lo = positions.front();
    for (const Vector3& p : positions) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    return lo;
}

Vector3 MeshData::BoundsMax() const {
    if (positions.empty()) return {};
    Vector3 hi = positions.front();
    for (const Vector3& p : positions) hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    return hi;
}

RenderResources& RenderResources::Global() {
    static RenderResources resources;
    return resources;
}

}  // namespace Engine
