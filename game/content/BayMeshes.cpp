#include <algorithm>
#include <cstdint>

#include "game/content/Models.h"
#include "game/content/Primitives.h"
#include "game/scenes/BattleScene.h"
#include "game/scenes/BayTerrain.h"

namespace Quellfort::Content {

namespace {

using Scenes::BayTerrain;

// The surface's normal from the height field, so the pieces shade alike where they meet.
Engine::Vector3 TerrainNormal(float x, float z) {
    const float e = BayTerrain::CellSize * 0.5f;
    const float dx = (BayTerrain::Height(x + e, z) - BayTerrain::Height(x - e, z)) / (2 * e);
    const float dz = (BayTerrain::Height(x, z + e) - BayTerrain::Height(x, z - e)) / (2 * e);
    return Engine::Vector3{-dx, 1, -dz}.Normalized();
}

float Smoothstep(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Where the terrain turns to rock (steep, or high up, as the terrain shading has it) the material's pale colour
// stays; elsewhere the vertex colour takes it back out.
Engine::Color RockLightening(Engine::Vector3 position, Engine::Vector3 normal) {
    const float height = position.y - Scenes::BayLayout::SeaLevel;
    const float rock = std::max(Smoothstep(0.8f, 0.6f, normal.y), Smoothstep(28.0f, 45.0f, height));
    const Engine::Color plain{1 / PaleRock.r, 1 / PaleRock.g, 1 / PaleRock.b, 1};
    return plain + (Engine::Color::white() - plain) * rock;
}

Engine::MeshData TerrainPiece(const BayTerrain::Mesh& piece) {
    Engine::MeshData mesh;
    mesh.positions = piece.vertices;
    mesh.normals.reserve(piece.vertices.size());
    mesh.colors.reserve(piece.vertices.size());
    for (const Engine::Vector3& p : piece.vertices) {
        mesh.normals.push_back(TerrainNormal(p.x, p.z));
        mesh.colors.push_back(RockLightening(p, mesh.normals.back()));
    }
    mesh.indices.assign(piece.indices.begin(), piece.indices.end());
    return mesh;
}

}  // namespace

std::vector<std::pair<std::string, Engine::MeshData>> BuildBayMeshes() {
    const BayTerrain::Meshes terrain = BayTerrain::BuildMeshes();
    std::vector<std::pair<std::string, Engine::MeshData>> meshes;
    meshes.emplace_back("terrain_beach", TerrainPiece(terrain.ground));
    meshes.emplace_back("terrain_hills", TerrainPiece(terrain.hills));
    meshes.emplace_back("terrain_seabed", TerrainPiece(terrain.seabed));
    meshes.emplace_back("sea_plane", GridPlane(SeaCellsX, SeaCellsZ));
    return meshes;
}

}  // namespace Quellfort::Content
