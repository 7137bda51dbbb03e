#pragma once
// One frame as the render service hands it to a device: the camera, the light, the draw items of each pass
// already sorted, the particles and debug lines as ready vertices, and the UI draw list. Everything is in world
// space of our left-handed world except the camera's projection, which already maps to GL's clip space.
//
// Passes, in the order a device draws them: opaque items (Standard, Unlit, Terrain), the sea items and the sky
// behind both (the sea after the sky when it is blended), transparent items (back to front), particles (alpha,
// then additive), debug lines, world-space UI, then screen UI at full resolution. The 3D passes may draw at
// `renderScale` of the window size.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/render/Lighting.h"
#include "engine/render/RenderResources.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

// Ids the renderer uses for what a name could not be resolved to: a unit cube of its own, and a magenta unlit
// material.
inline constexpr int StandInMeshId = -2;
inline constexpr int StandInMaterialId = -2;
inline constexpr Color StandInColor{1, 0, 1, 1};
// The stand-in cube: 1 m on a side around the origin, with face normals.
const MeshData& StandInCube();
// The material of the id (the magenta stand-in for StandInMaterialId).
const Material& MaterialOf(int materialId);
// The mesh of the id (the stand-in cube for StandInMeshId).
const MeshData& MeshOf(int meshId);

struct DrawItem {
    int mesh = StandInMeshId;
    int material = StandInMaterialId;
    Matrix4x4 world;  // at the interpolated pose for bodies between physics steps
    Color tint = Color::white();
    float depth = 0;  // distance of the item's bounds centre along the camera's forward axis
};

// Consecutive items of one list sharing mesh and material: a device may draw each run as one instanced call.
struct DrawRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct FrameCamera {
    Matrix4x4 view;            // world → camera (x right, y up, z forward)
    Matrix4x4 projection;      // camera → GL clip space (the z flip included)
    Matrix4x4 viewProjection;  // projection × view
    Vector3 position;
    Vector3 right;
    Vector3 up;
    Vector3 forward;
    float nearClip = 0.3f;
    float farClip = 2000.0f;
};

struct ParticleBatch {
    ParticleLook::Blend blend = ParticleLook::Blend::Alpha;
    bool sprite = false;  // textured from `spriteAtlas`; otherwise a soft round dot
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct FrameDrawData {
    bool hasCamera = false;  // without a camera only the screen UI is drawn (over the fog colour)
    FrameCamera camera;
    Lighting lighting;
    float renderScale = 1.0f;  // the 3D passes' resolution as a fraction of the window's
    float time = 0;            // seconds of real time, for the sea's waves (they move on in a pause)

    std::vector<DrawItem> opaque;  // by material, then mesh, then front to back
    std::vector<DrawRun> opaqueRuns;
    std::vector<DrawItem> sea;          // Kind::Sea items
    std::vector<DrawItem> transparent;  // Alpha and Additive materials, back to front
    std::vector<DrawRun> transparentRuns;

    // Camera-facing particle quads, alpha batches first (each back to front), then additive; a look's sprite
    // comes from the sprite atlas, a look without one draws a soft round dot.
    std::vector<UiVertex> particleVertices;
    std::vector<std::uint32_t> particleIndices;
    std::vector<ParticleBatch> particleBatches;
    int particleCount = 0;
    UiTexture spriteAtlas;  // the sprite atlas's pixels when a particle batch uses sprites

    std::vector<UiVertex> lineVertices;  // two per debug line, world space

    const UiDrawList* ui = nullptr;  // screen and world canvases; null: no UI

    void Clear();
};

}  // namespace Engine
