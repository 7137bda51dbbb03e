#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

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

// Fractions of the sea's extent that the surface reaches beyond each of its edges.
constexpr float SeaSkirt[] = {0.6f, 2.5f};

// The wanted size of the sea's cells across one axis, `w` metres from the position: finest out to `fine`
// metres, ten times coarser from `coarse` metres on.
float WantedSeaCell(float w, float fine, float coarse) { return 2.5f + 22.5f * Smoothstep(fine, coarse, std::fabs(w)); }

// East to west the player looks out on water on both sides; to the south the land begins a few metres behind
// the position and the water beyond the mountains is out of sight, so rows there need not be fine.
float WantedSeaCellX(float x) { return WantedSeaCell(x, 90, 450); }
float WantedSeaCellZ(float z) { return z >= 0 ? WantedSeaCell(z, 90, 450) : WantedSeaCell(z, 20, 150); }

// Where the grid lines of one axis of the sea lie, as fractions of the sea's extent from `low` to `high`
// metres: `cells` cells whose size grows from the finest around the position (the origin) to ten times that
// far out, as `wanted` has it. Cells are sized in proportion to the wanted size, by spacing the lines evenly in
// the integral of 1 / size.
std::vector<float> SeaLines(float low, float high, int cells, float (*wanted)(float)) {
    constexpr int Steps = 4096;
    std::vector<float> cumulative(Steps + 1, 0.0f);
    const float step = (high - low) / Steps;
    for (int i = 0; i < Steps; ++i)
        cumulative[i + 1] = cumulative[i] + step / wanted(low + (static_cast<float>(i) + 0.5f) * step);
    std::vector<float> lines;
    int i = 0;
    for (int line = 0; line <= cells; ++line) {
        const float target = cumulative[Steps] * static_cast<float>(line) / static_cast<float>(cells);
        while (i < Steps - 1 && cumulative[i + 1] < target) ++i;
        const float t = (target - cumulative[i]) / std::max(cumulative[i + 1] - cumulative[i], 1e-9f);
        lines.push_back((static_cast<float>(i) + std::clamp(t, 0.0f, 1.0f)) / Steps);
    }
    lines.front() = 0;
    lines.back() = 1;
    // A skirt of a few wide cells beyond both edges, out to where the fog has swallowed it, so that the water
    // runs on to the horizon instead of ending in a visible edge against the sky.
    for (float beyond : SeaSkirt) {
        lines.insert(lines.begin(), -beyond);
        lines.push_back(1 + beyond);
    }
    return lines;
}

// How far above the sea level the land must stand for the sea under it to be left out: above the highest crest
// of the vertex waves (0.64 m), with room to spare.
constexpr float LandAboveWaves = 1.0f;

// Whether the terrain mesh stands above the waves over the whole of the world rectangle: the mesh is linear
// between the points of its grid, so it is enough that every grid point of the terrain cells the rectangle
// touches is high enough. Outside the terrain's grid there is no land.
bool WhollyUnderLand(float x0, float x1, float z0, float z1) {
    using Scenes::BayLayout;
    if (x0 < BayTerrain::MinX || x1 > BayTerrain::MaxX || z0 < BayTerrain::MinZ || z1 > BayTerrain::MaxZ)
        return false;
    const auto first = [](float v, float min) { return static_cast<int>(std::floor((v - min) / BayTerrain::CellSize)); };
    const auto last = [](float v, float min) { return static_cast<int>(std::ceil((v - min) / BayTerrain::CellSize)); };
    for (int j = first(z0, BayTerrain::MinZ); j <= last(z1, BayTerrain::MinZ); ++j)
        for (int i = first(x0, BayTerrain::MinX); i <= last(x1, BayTerrain::MinX); ++i) {
            const float x = BayTerrain::MinX + static_cast<float>(i) * BayTerrain::CellSize;
            const float z = BayTerrain::MinZ + static_cast<float>(j) * BayTerrain::CellSize;
            if (BayTerrain::Height(x, z) <= BayLayout::SeaLevel + LandAboveWaves) return false;
        }
    return true;
}

// The grid with the cells that lie wholly under land left out, and the points only they used: nobody sees them
// (the land is drawn first and hides them), yet each costs the renderer its vertex waves every frame.
Engine::MeshData WithoutCellsUnderLand(const Engine::MeshData& grid, const std::vector<float>& xs,
                                       const std::vector<float>& zs) {
    using Scenes::BayLayout;
    const float depth = BayLayout::SeaReach - BayLayout::SeaSouthEdge;
    const auto worldX = [&](std::size_t i) { return (xs[i] - 0.5f) * BayLayout::SeaWidth; };
    const auto worldZ = [&](std::size_t j) { return BayLayout::SeaSouthEdge + zs[j] * depth; };
    Engine::MeshData kept;
    std::vector<std::uint32_t> renumbered(grid.positions.size(), UINT32_MAX);
    const auto keep = [&](std::uint32_t index) {
        if (renumbered[index] == UINT32_MAX) {
            renumbered[index] = static_cast<std::uint32_t>(kept.positions.size());
            kept.positions.push_back(grid.positions[index]);
            kept.normals.push_back(grid.normals[index]);
        }
        kept.indices.push_back(renumbered[index]);
    };
    const std::size_t cellsX = xs.size() - 1;
    for (std::size_t j = 0; j + 1 < zs.size(); ++j)
        for (std::size_t i = 0; i < cellsX; ++i) {
            if (WhollyUnderLand(worldX(i), worldX(i + 1), worldZ(j), worldZ(j + 1))) continue;
            const std::size_t cell = (j * cellsX + i) * 6;  // GridPlane's two triangles per cell, row by row
            for (std::size_t k = 0; k < 6; ++k) keep(grid.indices[cell + k]);
        }
    return kept;
}

// The sea surface: a grid over the unit square (the scene scales it over the whole sea) and a skirt beyond,
// whose cells are a few metres across where the player looks at the water and coarser far out, for the
// renderer's vertex waves; the cells that lie wholly under land are left out.
Engine::MeshData SeaGrid() {
    using Scenes::BayLayout;
    const std::vector<float> xs = SeaLines(-BayLayout::SeaWidth / 2, BayLayout::SeaWidth / 2, SeaCellsX, WantedSeaCellX);
    const std::vector<float> zs = SeaLines(BayLayout::SeaSouthEdge, BayLayout::SeaReach, SeaCellsZ, WantedSeaCellZ);
    const int skirt = 2 * static_cast<int>(std::size(SeaSkirt));
    Engine::MeshData grid = GridPlane(SeaCellsX + skirt, SeaCellsZ + skirt);
    for (std::size_t j = 0; j < zs.size(); ++j)
        for (std::size_t i = 0; i < xs.size(); ++i)
            grid.positions[j * xs.size() + i] = {xs[i] - 0.5f, 0, zs[j] - 0.5f};
    return WithoutCellsUnderLand(grid, xs, zs);
}

// A few low-poly clouds high over the sea ahead and to both sides, in world metres: each a cluster of flattened
// faceted spheres, white on top and greyer underneath, far enough for the haze to soften them.
Engine::MeshData Clouds() {
    struct Cloud {
        float bearing, distance, height, size;
    };
    const Cloud clouds[] = {{-62, 950, 210, 120}, {-25, 1150, 260, 160}, {8, 900, 190, 100},
                            {34, 1200, 240, 150}, {70, 1000, 220, 130}, {-95, 800, 200, 110}};
    // Puffs of one cloud: offset (fractions of its size) and radius.
    const float puffs[][4] = {{0, 0, 0, 0.5f},       {0.45f, -0.08f, 0.1f, 0.36f}, {-0.42f, -0.1f, -0.05f, 0.38f},
                              {0.1f, 0.12f, 0.2f, 0.3f}, {-0.15f, 0.08f, -0.3f, 0.28f}};
    Engine::MeshData sphere = Icosphere(1);
    for (std::size_t i = 0; i < sphere.positions.size(); ++i) {
        // The underside in shade of its own, so a cloud keeps its shape against a bright sky.
        const float up = std::clamp(sphere.positions[i].y * 2.0f, -1.0f, 1.0f);
        const float shade = 0.82f + 0.18f * (up * 0.5f + 0.5f);
        if (sphere.colors.size() < sphere.positions.size()) sphere.colors.resize(sphere.positions.size(), Engine::Color::white());
        sphere.colors[i] = {shade, shade, shade + 0.03f * (1 - shade), 1};
    }
    Engine::MeshData out;
    for (const Cloud& c : clouds) {
        const float rad = c.bearing * 3.14159265f / 180.0f;
        const Engine::Vector3 centre{c.distance * std::sin(rad), c.height, c.distance * std::cos(rad)};
        for (const auto& p : puffs) {
            Placement at;
            at.position = centre + Engine::Vector3{p[0], p[1] * 0.5f, p[2]} * c.size;
            at.scale = Engine::Vector3{2 * p[3], 0.9f * p[3], 1.6f * p[3]} * c.size;
            at.rotation = Engine::Quaternion::Euler(0, c.bearing + 20 * p[0], 0);
            Append(out, sphere, at);
        }
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, Engine::MeshData>> BuildBayMeshes() {
    const BayTerrain::Meshes terrain = BayTerrain::BuildMeshes();
    std::vector<std::pair<std::string, Engine::MeshData>> meshes;
    meshes.emplace_back("terrain_beach", TerrainPiece(terrain.ground));
    meshes.emplace_back("terrain_hills", TerrainPiece(terrain.hills));
    meshes.emplace_back("terrain_seabed", TerrainPiece(terrain.seabed));
    meshes.emplace_back("sea_plane", SeaGrid());
    meshes.emplace_back("clouds", Clouds());
    return meshes;
}

}  // namespace Quellfort::Content
