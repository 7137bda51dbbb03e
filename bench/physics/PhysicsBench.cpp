// Cost of the physics service at battle scale: one fixed step with 60 bodies falling onto and resting on a
// triangle-mesh terrain, 100 thin sphere sweeps (a frame's projectiles), both together, the crosshair's sweep,
// and a scene's first query over three large terrain meshes (whose collision trees build side by side).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace Engine;

constexpr int BodyCount = 60;
constexpr int SweepCount = 100;
constexpr int TerrainCells = 64;      // 64 × 64 cells, 8192 triangles
constexpr float TerrainSpacing = 4.0f;

float TerrainHeight(float x, float z) { return 3.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f); }

void BuildTerrain() {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    const float half = TerrainCells * TerrainSpacing * 0.5f;
    for (int j = 0; j <= TerrainCells; ++j)
        for (int i = 0; i <= TerrainCells; ++i) {
            float x = i * TerrainSpacing - half, z = j * TerrainSpacing - half;
            vertices.push_back({x, TerrainHeight(x, z), z});
        }
    for (int j = 0; j < TerrainCells; ++j)
        for (int i = 0; i < TerrainCells; ++i) {
            int a = j * (TerrainCells + 1) + i, b = a + 1, c = a + TerrainCells + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, d, a, d, b});
        }
    GameObject& terrain = GameObject::Create("terrain");
    terrain.SetLayer(Layers::NameToLayer("Ground"));
    terrain.AddComponent<MeshCollider>(std::move(vertices), std::move(indices));
}

// Wrecks and soldiers: boxes, spheres, and a body with a child collider on another layer.
struct Scene {
    Runtime runtime;
    PhysicsWorld& world = runtime.AddService<PhysicsWorld>();
    std::vector<Rigidbody*> bodies;

    Scene() {
        Layers::Define({"Default", "Player", "Bullet", "Enemy", "Ground", "Mounting", "Sea", "Parachute"});
        BuildTerrain();
        for (int i = 0; i < BodyCount; ++i) {
            GameObject& o = GameObject::Create("body");
            o.SetLayer(Layers::NameToLayer("Enemy"));
            switch (i % 3) {
                case 0: o.AddComponent<BoxCollider>(Vector3{2, 1, 3}); break;
                case 1: o.AddComponent<SphereCollider>(0.6f); break;
                default: {
                    o.AddComponent<CapsuleCollider>(0.3f, 1.8f);
                    GameObject& canopy = GameObject::Create("canopy", &o.transform());
                    canopy.SetLayer(Layers::NameToLayer("Parachute"));
                    canopy.transform().SetLocalPosition({0, 3, 0});
                    canopy.AddComponent<SphereCollider>(1.0f);
                }
            }
            bodies.push_back(&o.AddComponent<Rigidbody>());
        }
        Drop();
    }

    // Scatters the bodies above the terrain, some already low enough to land within a few steps.
    void Drop() {
        for (int i = 0; i < BodyCount; ++i) {
            float x = (i % 10) * 12.0f - 54.0f, z = (i / 10) * 12.0f - 30.0f;
            bodies[i]->SetPosition({x, TerrainHeight(x, z) + 2.0f + (i % 7) * 3.0f, z});
            bodies[i]->SetVelocity({0, -5.0f, 0});
        }
    }

    // Thin sweeps like a frame of projectile flight: 5 m segments aimed across the field.
    int Sweeps(int frame) {
        int hits = 0;
        const LayerMask aim = Layers::GetMask({"Default", "Ground", "Enemy", "Mounting", "Parachute"});
        for (int s = 0; s < SweepCount; ++s) {
            float t = static_cast<float>(s + frame * 7);
            Vector3 origin{std::sin(t) * 60.0f, 8.0f + std::cos(t * 0.3f) * 4.0f, std::cos(t) * 40.0f};
            Vector3 direction{std::sin(t * 1.7f), -0.3f, std::cos(t * 1.3f)};
            if (Physics::SphereCast(origin, 0.01f, direction, 5.0f, aim, QueryTriggers::Ignore)) ++hits;
        }
        return hits;
    }
};

void Step(Scene& scene, benchmark::State& state, int& steps) {
    if (++steps % 150 == 0) {  // bodies come to rest; drop them again now and then
        state.PauseTiming();
        scene.Drop();
        state.ResumeTiming();
    }
    scene.world.OnPhysicsStep(0.02f);
}

void BM_Step60Bodies(benchmark::State& state) {
    Scene scene;
    int steps = 0;
    for (auto _ : state) Step(scene, state, steps);
}
BENCHMARK(BM_Step60Bodies)->Unit(benchmark::kMicrosecond);

void BM_100SphereSweeps(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 50; ++i) scene.world.OnPhysicsStep(0.02f);
    int frame = 0, hits = 0;
    for (auto _ : state) hits += scene.Sweeps(frame++);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_100SphereSweeps)->Unit(benchmark::kMicrosecond);

void BM_StepPlus100Sweeps(benchmark::State& state) {
    Scene scene;
    int steps = 0, frame = 0, hits = 0;
    for (auto _ : state) {
        Step(scene, state, steps);
        hits += scene.Sweeps(frame++);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_StepPlus100Sweeps)->Unit(benchmark::kMicrosecond);

// The crosshair's check: a 3 m sphere swept 10 km, every hit collected.
void BM_CrosshairSweepAll(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 50; ++i) scene.world.OnPhysicsStep(0.02f);
    const LayerMask mask = Layers::GetMask({"Enemy", "Mounting", "Parachute"});
    std::size_t hits = 0;
    for (auto _ : state)
        hits += Physics::SphereCastAll({0, 10, -120}, 3.0f, {0.05f, -0.05f, 1}, 10000, mask, QueryTriggers::Ignore).size();
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_CrosshairSweepAll)->Unit(benchmark::kMicrosecond);

// The same sweep into a buffer kept from frame to frame, as the player's crosshair check does.
void BM_CrosshairSweepAllIntoBuffer(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 50; ++i) scene.world.OnPhysicsStep(0.02f);
    const LayerMask mask = Layers::GetMask({"Enemy", "Mounting", "Parachute"});
    std::vector<RaycastHit> hits;
    std::size_t total = 0;
    for (auto _ : state) {
        scene.world.SphereCastAll({0, 10, -120}, 3.0f, {0.05f, -0.05f, 1}, 10000, mask, QueryTriggers::Ignore, hits);
        total += hits.size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_CrosshairSweepAllIntoBuffer)->Unit(benchmark::kMicrosecond);

// A grid of `cells` × `cells` quads (2 triangles each) `offset` metres east.
struct GridMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    GridMesh(int cells, float offset) {
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                float x = offset + i * 2.0f, z = j * 2.0f;
                vertices.push_back({x, TerrainHeight(x, z), z});
            }
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, d, a, d, b});
            }
    }
};

// Three terrain pieces of 20000 triangles added to a fresh world, then its first ray cast.
void BM_FirstQueryOverThreeLargeMeshes(benchmark::State& state) {
    Layers::Define({"Default", "Player", "Bullet", "Enemy", "Ground", "Mounting", "Sea", "Parachute"});
    const std::vector<GridMesh> pieces{GridMesh(100, 0), GridMesh(100, 200), GridMesh(100, 400)};
    for (auto _ : state) {
        Runtime runtime;
        runtime.AddService<PhysicsWorld>();
        for (const GridMesh& piece : pieces)
            GameObject::Create("piece").AddComponent<MeshCollider>(piece.vertices, piece.indices);
        benchmark::DoNotOptimize(Physics::Raycast({300, 50, 100}, {0, -1, 0}, 100, Layers::GetMask({"Default"}),
                                                  QueryTriggers::Ignore));
    }
}
BENCHMARK(BM_FirstQueryOverThreeLargeMeshes)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
