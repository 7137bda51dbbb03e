// Navigation costs: baking a hilly terrain of a few thousand triangles, and one crowd update with 30 agents
// walking over it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationService.h"

namespace {

using namespace Engine;

constexpr int kQuads = 48;         // per side: 4608 triangles
constexpr float kHalfSize = 120.0f;  // a 240 m square

// Two overlaid waves keep the height within 9 m of zero. The mesh vertices and the random points
// both take their height from here, so changing it moves them together.
float HillHeight(float x, float z) {
    return 6.0f * std::sin(x / 25.0f) * std::cos(z / 30.0f) + 3.0f * std::sin((x + z) / 13.0f);
}

// A grid of 49 × 49 = 2401 vertices, 5 m apart (240 / 48), running from -120 to 120 on both axes.
struct Terrain {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    Terrain() {
        const float step = 2 * kHalfSize / kQuads;
        for (int i = 0; i <= kQuads; ++i)
            for (int k = 0; k <= kQuads; ++k) {
                const float x = -kHalfSize + i * step, z = -kHalfSize + k * step;
                vertices.push_back({x, HillHeight(x, z), z});
            }
        // Must match the order the vertices were pushed in, with k running fastest: at(1, 2) is 1
        // * 49 + 2 = 51.
        auto at = [](int i, int k) { return i * (kQuads + 1) + k; };
        // Each quad becomes two triangles sharing the diagonal from (i, k) to (i + 1, k + 1), both
        // wound so that the cross product of their edges points up (+y).
        for (int i = 0; i < kQuads; ++i)
            for (int k = 0; k < kQuads; ++k)
                indices.insert(indices.end(), {at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i, k), at(i + 1, k + 1),
                                               at(i + 1, k)});
    }
};

// Built on the first call and shared afterwards; both benchmarks call it before their timed loop,
// so building the grid isn't measured.
const Terrain& TheTerrain() {
    static const Terrain terrain;
    return terrain;
}

NavMeshBuildSettings SettingsWithCellSize(float cellSize) {
    NavMeshBuildSettings settings;
    settings.cellSize = cellSize;
    return settings;
}

void BM_NavBake(benchmark::State& state) {
    // The argument is a whole number of decimetres, so 3 becomes a cell size of 0.3 m.
    NavMeshBuildSettings settings = SettingsWithCellSize(state.range(0) / 10.0f);
    settings.tileSize = static_cast<int>(state.range(1));
    const Terrain& terrain = TheTerrain();
    int polygons = 0, tiles = 0;
    for (auto _ : state) {
        // A new mesh for each iteration, so every bake starts from nothing; destroying it is timed
        // too.
        NavMesh mesh;
        std::string error;
        if (!mesh.Bake(terrain.vertices, terrain.indices, settings, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        polygons = mesh.PolygonCount();
        tiles = mesh.TileCount();
    }
    state.counters["triangles"] = static_cast<double>(terrain.indices.size() / 3);
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
}
// Arguments: cell size in decimetres, tile size in cells (0: one tile).
BENCHMARK(BM_NavBake)
    ->ArgNames({"cell_dm", "tile"})
    ->Args({3, 64})
    ->Args({3, 128})
    ->Args({3, 0})
    ->Args({5, 64})
    ->Args({10, 64})
    ->Unit(benchmark::kMillisecond);

// x is drawn before z, so a given seed yields the same points on each run.
Vector3 RandomGroundPoint(std::mt19937& rng, float half) {
    std::uniform_real_distribution<float> coordinate(-half, half);
    const float x = coordinate(rng), z = coordinate(rng);
    return {x, HillHeight(x, z), z};
}

void BM_NavUpdate30Agents(benchmark::State& state) {
    Runtime runtime;
    auto& nav = runtime.AddService<NavigationService>();
    const Terrain& terrain = TheTerrain();
    std::string error;
    if (!nav.Bake(terrain.vertices, terrain.indices, SettingsWithCellSize(0.5f), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The fixed seed repeats the same starting points from run to run.
    std::mt19937 rng(7);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 30; ++i) {
        GameObject& o = runtime.CreateObject("agent");
        o.transform().SetPosition(RandomGroundPoint(rng, 40));
        agents.push_back(&o.AddComponent<NavAgent>());
    }
    // Everyone heads for a common area some 60 m away and, once there, for a new spot in it.
    auto retarget = [&](NavAgent& agent) {
        // The spot lies within 20 m of the area's centre on each axis, so x ends up between 40 and
        // 80, well inside the terrain's 120 m edge.
        const Vector3 p = RandomGroundPoint(rng, 20);
        agent.SetDestination({p.x + 60, p.y, p.z});
    };
    for (NavAgent* agent : agents) retarget(*agent);
    std::int64_t retargets = 0;
    for (auto _ : state) {
        // Calling the service directly, not through a runtime frame, keeps other per-frame work
        // out of the figure; the arrival checks and new destinations below are still timed.
        nav.OnUpdate(1.0f / 60.0f);
        for (NavAgent* agent : agents)
            if (agent->hasArrived()) {
                retarget(*agent);
                ++retargets;
            }
    }
    state.counters["agents"] = static_cast<double>(agents.size());
    // A total over all iterations, so it grows with the iteration count.
    state.counters["retargets"] = static_cast<double>(retargets);
}
BENCHMARK(BM_NavUpdate30Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
