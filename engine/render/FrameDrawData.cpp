#include "engine/render/FrameDrawData.h"

#include <cmath>

namespace Engine {

const MeshData& StandInCube() {
    static const MeshData cube = [] {
        MeshData m;
        // Six faces of four corners each, so every face has its own normal; clockwise seen from outside.
        const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vector3& n : normals) {
            // Two axes across the face such that u × v points inward for a clockwise front face.
            const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
            const Vector3 v = Vector3::Cross(n, u);
            const auto base = static_cast<std::uint32_t>(m.positions.size());
            for (Vector3 corner : {-u - v, u - v, u + v, -u + v}) {
                m.positions.push_back((n + corner) * 0.5f);
                m.normals.push_back(n);
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
        }
        return m;
    }();
    return cube;
}

const Material& MaterialOf(int materialId) {
    static const Material standIn = [] {
        Material m;
        m.color = StandInColor;
        m.kind = Material::Kind::Unlit;
        return m;
    }();
    if (materialId == StandInMaterialId) return standIn;
    return RenderResources::Global().materials.Get(materialId);
}

const MeshData& MeshOf(int meshId) {
    if (meshId == StandInMeshId) return StandInCube();
    return RenderResources::Global().meshes.Get(meshId);
}

void FrameDrawData::Clear() {
    hasCamera = false;
    opaque.clear();
    opaqueRuns.clear();
    sea.clear();
    transparent.clear();
    transparentRuns.clear();
    particleVertices.clear();
    particleIndices.clear();
    particleBatches.clear();
    particleCount = 0;
    spriteAtlas = {};
    lineVertices.clear();
    ui = nullptr;
}

}  // namespace Engine
