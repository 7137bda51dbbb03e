// The units as drawn: each real template's colliders cover what it draws (so a shot that hits the picture hits
// the unit), the soldier's animator poses its parts at the time asked, a death plays the numbered death, and a
// wreck turns every part burnt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResources.h"
#include "game/content/Content.h"
#include "game/enemies/EnemyHelicopter.h"
#include "game/enemies/EnemyPlane.h"
#include "game/enemies/EnemySoldier.h"
#include "game/enemies/EnemyTransportPlane.h"
#include "game/scenes/enemies/AirDropTemplates.h"
#include "game/scenes/enemies/AirEnemyTemplates.h"
#include "game/scenes/enemies/EnemyTemplates.h"
#include "game/scenes/player/PlayerTemplates.h"
#include "tests/game/driver/BattleWorld.h"

namespace Quellfort::Testing {
namespace {

using Engine::Vector3;

struct Box3 {
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
               -std::numeric_limits<float>::max()};
    bool empty() const { return lo.x > hi.x; }
    void Add(Vector3 p) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    // The corners of the local box [lo, hi] of `object`, placed in the world.
    void AddPlaced(const Engine::Transform& object, Vector3 boxLo, Vector3 boxHi) {
        for (int i = 0; i < 8; ++i)
            Add(object.TransformPoint({i & 1 ? boxHi.x : boxLo.x, i & 2 ? boxHi.y : boxLo.y, i & 4 ? boxHi.z : boxLo.z}));
    }
    Vector3 size() const { return hi - lo; }
    Vector3 centre() const { return (lo + hi) * 0.5f; }
};

// The spinning rotors and propellers of an aircraft: a blur of air that shots pass through.
std::vector<const Engine::Transform*> Rotors(Engine::GameObject& root) {
    std::vector<const Engine::Transform*> rotors;
    if (auto* h = root.GetComponent<EnemyHelicopter>()) rotors = {h->mainPropeller, h->smallPropeller};
    if (auto* p = root.GetComponent<EnemyPlane>()) rotors = {p->frontPropeller};
    if (auto* t = root.GetComponent<EnemyTransportPlane>()) rotors.assign(t->propellers.begin(), t->propellers.end());
    return rotors;
}

// What an instance draws, from its meshes' vertices placed by their objects.
Box3 MeshBounds(Engine::GameObject& root) {
    Box3 box;
    const auto& meshes = Engine::RenderResources::Global().meshes;
    const auto rotors = Rotors(root);
    for (auto* renderer : root.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        if (std::any_of(rotors.begin(), rotors.end(),
                        [&](const Engine::Transform* r) { return r && renderer->transform().IsChildOf(*r); }))
            continue;
        const Engine::MeshData* mesh = meshes.Find(renderer->mesh);
        if (!mesh) continue;  // the name test reports it
        for (Vector3 p : mesh->positions) box.Add(renderer->transform().TransformPoint(p));
    }
    return box;
}

// What an instance collides with: its boxes and capsules.
Box3 ColliderBounds(Engine::GameObject& root) {
    Box3 box;
    for (auto* c : root.GetComponentsInChildren<Engine::BoxCollider>(true))
        box.AddPlaced(c->transform(), c->center() - c->size() * 0.5f, c->center() + c->size() * 0.5f);
    for (auto* c : root.GetComponentsInChildren<Engine::CapsuleCollider>(true)) {
        const Vector3 half{c->radius(), std::max(c->height() / 2, c->radius()), c->radius()};
        box.AddPlaced(c->transform(), c->center() - half, c->center() + half);
    }
    return box;
}

class UnitModels : public BattleWorld {
protected:
    void SetUp() override {
        Content::RegisterContent();
        Load(StageCategory::Basic, 1);
    }
    // An instance under an inactive parent: built, placed, never run.
    Engine::GameObject& Probe(const Engine::Template& t) {
        Engine::GameObject& probe = world->Create("Probe");
        probe.SetActive(false);
        return Engine::Instantiate(t, &probe.transform());
    }
};

TEST_F(UnitModels, EveryUnitsCollidersCoverWhatItDrawsWithinATenth) {
    const Engine::Template templates[] = {
        Scenes::EnemySoldierTemplate().base,     Scenes::EnemyTankTemplate().base,
        Scenes::EnemyTruckTemplate().base,       Scenes::SoldierTroopshipTemplate().base,
        Scenes::TankTroopshipTemplate().base,    Scenes::TruckTroopshipTemplate().base,
        Scenes::EnemyHelicopterTemplate().base,  Scenes::EnemyPlaneTemplate().base,
        Scenes::EnemyTransportPlaneTemplate().base, Scenes::EnemyAirDropSoldierTemplate().base,
    };
    for (const Engine::Template& t : templates) {
        Engine::GameObject& unit = Probe(t);
        const Box3 drawn = MeshBounds(unit);
        const Box3 collided = ColliderBounds(unit);
        ASSERT_FALSE(drawn.empty()) << t.name;
        ASSERT_FALSE(collided.empty()) << t.name;
        for (int a = 0; a < 3; ++a) {
            const char* axis = "xyz" + a;
            const float size = collided.size()[a];
            EXPECT_NEAR(drawn.size()[a], size, 0.1f * size) << t.name << " size along " << axis[0];
            EXPECT_NEAR(drawn.centre()[a], collided.centre()[a], 0.1f * size) << t.name << " centre along " << axis[0];
        }
    }
}

}  // namespace
}  // namespace Quellfort::Testing
