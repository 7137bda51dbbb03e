// The sight test of the air units: a hill on the "Mounting" layer between two points blocks the line; the
// remembered free air of `HillCorridor` gives the answers of casting every time.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameConfig.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/HillCorridor.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {
namespace {

class Mounting : public ::testing::Test {
protected:
    Mounting() { GameConfig::DefineLayers(); }

    // A 10 × 10 × 10 box centred at `at` on the named layer.
    void Hill(Engine::Vector3 at, const char* layer) {
        Engine::GameObject& hill = world.Create("hill");
        hill.SetLayer(Engine::Layers::NameToLayer(layer));
        hill.transform().SetPosition(at);
        hill.AddComponent<Engine::BoxCollider>(Engine::Vector3{10, 10, 10});
    }

    Engine::Testing::TestWorld world{1, 0.02f};
    Engine::PhysicsWorld& physics = world.runtime().AddService<Engine::PhysicsWorld>();
};

TEST_F(Mounting, OnlyAMountingColliderOnTheSegmentBlocksTheLine) {
    Hill({0, 0, 50}, "Mounting");
    Hill({100, 0, 50}, "Ground");
    const struct {
        Engine::Vector3 from, to;
        bool blocked;
    } rows[] = {
        {{0, 0, 0}, {0, 0, 100}, true},      // straight through the hill
        {{0, 0, 100}, {0, 0, 0}, true},      // and back
        {{0, 0, 0}, {0, 0, 40}, false},      // stops short of it
        {{0, 0, 0}, {0, 0, 44.9f}, false},   // just before its face at z = 45
        {{0, 0, 0}, {0, 0, 45.5f}, true},    // just into it
        {{0, 20, 0}, {0, 20, 100}, false},   // passes above it
        {{100, 0, 0}, {100, 0, 100}, false}, // through a hill on another layer
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from.x << "," << row.from.y << "," << row.from.z << " -> " << row.to.z);
        EXPECT_EQ(GamePlayService::HasMountingBetween(row.from, row.to), row.blocked);
    }
}

TEST_F(Mounting, PointsLessThanOneUnitApartAreNeverBlockedAndNeedNoCast) {
    Hill({0, 0, 0}, "Mounting");
    EXPECT_FALSE(GamePlayService::HasMountingBetween({0, 0, -0.25f}, {0, 0, 0.25f}));
    EXPECT_FALSE(GamePlayService::HasMountingBetween({0, 0, 0}, {0, 0.99f, 0}));

    // Without a physics service at all a short test still answers; a long one is a setup error.
    Engine::Testing::TestWorld bare;
    EXPECT_FALSE(GamePlayService::HasMountingBetween({0, 0, 0}, {0.5f, 0, 0}));
    EXPECT_THROW(GamePlayService::HasMountingBetween({0, 0, 0}, {5, 0, 0}), std::logic_error);
}

// A ridged hill mesh of 1 m cells around the origin, up-facing triangles as the bay's hills are built.
void RidgedHill(Engine::Testing::TestWorld& world) {
    constexpr int cells = 60;
    std::vector<Engine::Vector3> vertices;
    std::vector<int> indices;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float x = static_cast<float>(i - cells / 2), z = static_cast<float>(j - cells / 2);
            vertices.push_back({x, 8.0f * std::sin(x * 0.13f + z * 0.05f) + 3.0f * std::cos(z * 0.21f), z});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i, b = a + 1, d = a + cells + 1, c = d + 1;
            indices.insert(indices.end(), {a, d, c, a, c, b});
        }
    Engine::GameObject& hill = world.Create("ridges");
    hill.SetLayer(GameConfig::LAYER_MOUNTING());
    hill.AddComponent<Engine::MeshCollider>(std::move(vertices), std::move(indices));
}

// Seeded flights that wander over, along and into a ridged hill (and a box on it), asking every step both
// the corridor and the cast it stands for: a sphere ahead (as the helicopter looks) and a line to a fixed point
// (as a paratrooper looks at the player). Starts inside the ground, grazing passes and climbs off the slopes
// all occur; a single different answer is a fault.
TEST_F(Mounting, CorridorAnswersAsACastEveryStepWouldAlongWanderingFlights) {
    RidgedHill(world);
    Hill({10, 8, -5}, "Mounting");
    Engine::Physics::SyncTransforms();
    const std::uint32_t mask = GameConfig::MASK_MOUNTING();
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1, 1);
    int queries = 0, blocked = 0, lines = 0;
    for (int flight = 0; flight < 24; ++flight) {
        HillCorridor ahead, sight;
        Engine::Vector3 at{30 * unit(random), 3 + 10 * unit(random), 30 * unit(random)};
        Engine::Vector3 heading = Engine::Vector3{unit(random), 0.3f * unit(random), unit(random)}.Normalized();
        const Engine::Vector3 watcher{40 * unit(random), 15, 40 * unit(random)};
        const float speed = 0.3f + 0.6f * (unit(random) + 1);
        const float turn = flight % 2 ? 0.02f : 0.12f;  // steady, or swinging its look a few metres a step
        for (int step = 0; step < 80; ++step) {
            SCOPED_TRACE(testing::Message() << "flight " << flight << " step " << step);
            heading = (heading + Engine::Vector3{unit(random), 0.2f * unit(random), unit(random)} * turn).Normalized();
            at += heading * speed;
            const float length = 5 + 35 * (unit(random) + 1) / 2;
            const bool cast = Engine::Physics::SphereCast(at, 4, heading, length, mask).has_value();
            ASSERT_EQ(ahead.Blocked(at, heading, length, 4), cast) << "sphere from " << at;
            const Engine::Vector3 toWatcher = watcher - at;
            const float distance = toWatcher.Magnitude();
            const bool line = Engine::Physics::RayHitsAny(at, toWatcher / distance, distance, mask);
            ASSERT_EQ(sight.Blocked(at, toWatcher / distance, distance, 0), line) << "line from " << at;
            queries += 2;
            blocked += cast + line;
        }
        lines += ahead.lineCasts();
    }
    EXPECT_GT(blocked, queries / 10) << "the flights must meet the hill often";
    EXPECT_GT(lines, 0) << "and stay blocked for stretches, answered by a line";
}

// Over open air one wide cast serves many steps; where the hill is in the way every answer is still exact.
TEST_F(Mounting, CorridorCastsOnceForAStraightFlightThroughFreeAir) {
    RidgedHill(world);
    Engine::Physics::SyncTransforms();
    HillCorridor corridor;
    const Engine::Vector3 heading = Engine::Vector3{1, 0, 0.2f}.Normalized();
    for (int step = 0; step < 20; ++step)
        EXPECT_FALSE(corridor.Blocked(Engine::Vector3{-30, 40, 0} + heading * static_cast<float>(step), heading, 40, 4));
    EXPECT_EQ(corridor.wideCasts(), 1);
    EXPECT_EQ(corridor.exactCasts(), 0);
    // The same corridor asked down into the hill casts again and finds it.
    EXPECT_TRUE(corridor.Blocked({0, 40, 0}, {0, -1, 0}, 60, 4));
}

// Beside a box hill: a query that leaves the remembered capsule, sideways by less than its own radius or past
// the wide cast's first hit, is cast again; one well inside it is not.
TEST_F(Mounting, CorridorHoldsOnlyWhatItsWideCastFoundFree) {
    const struct {
        const char* name;
        Engine::Vector3 hill;       // a 10 m box
        Engine::Vector3 first, second;  // both along +x, radius 4
        float firstLength, secondLength;
        bool secondBlocked;
        int casts;                  // wide and exact casts for both
    } rows[] = {
        {"inside", {0, 0, 12}, {-30, 0, 0}, {-25, 0, 1}, 40, 40, false, 1},
        {"sideways toward the hill", {0, 0, 12}, {-30, 0, 0}, {-30, 0, 3.5f}, 40, 40, true, 3},
        {"past the first hit", {50, 0, 0}, {0, 0, 0}, {5, 0, 0}, 30, 37, true, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Engine::Testing::TestWorld rowWorld{1, 0.02f};
        rowWorld.runtime().AddService<Engine::PhysicsWorld>();
        Engine::GameObject& hill = rowWorld.Create("hill");
        hill.SetLayer(GameConfig::LAYER_MOUNTING());
        hill.transform().SetPosition(row.hill);
        hill.AddComponent<Engine::BoxCollider>(Engine::Vector3{10, 10, 10});
        HillCorridor corridor;
        EXPECT_FALSE(corridor.Blocked(row.first, {1, 0, 0}, row.firstLength, 4));
        EXPECT_EQ(corridor.Blocked(row.second, {1, 0, 0}, row.secondLength, 4), row.secondBlocked);
        EXPECT_EQ(corridor.wideCasts() + corridor.exactCasts(), row.casts);
    }
}

// A sweep passes over mesh faces its sphere cuts where it starts unless it moves into them. A wide cast that
// starts with the ground inside its sphere (but not inside the query's) and runs along it must not leave a
// remembered capsule through it: the next query, tipped toward the ground, meets it.
TEST_F(Mounting, CorridorStartingAgainstASlopeStillFindsIt) {
    std::vector<Engine::Vector3> vertices{{-200, 0, -200}, {200, 0, -200}, {200, 0, 200}, {-200, 0, 200}};
    Engine::GameObject& slope = world.Create("slope");
    slope.SetLayer(GameConfig::LAYER_MOUNTING());
    slope.AddComponent<Engine::MeshCollider>(std::move(vertices), std::vector<int>{0, 3, 2, 0, 2, 1});
    Engine::Physics::SyncTransforms();
    const std::uint32_t mask = GameConfig::MASK_MOUNTING();
    HillCorridor corridor;
    // 5 m above the ground: the query's 4 m sphere is clear of it, the wide one (6 m) starts through it.
    EXPECT_FALSE(corridor.Blocked({0, 5, 0}, {1, 0, 0}, 40, 4));
    const Engine::Vector3 from{1, 5, 0};
    const Engine::Vector3 tipped = Engine::Vector3{40, -1.8f, 0}.Normalized();
    const bool cast = Engine::Physics::SphereCast(from, 4, tipped, 40, mask).has_value();
    ASSERT_TRUE(cast) << "the tipped sweep reaches within 4 m of the ground";
    EXPECT_EQ(corridor.Blocked(from, tipped, 40, 4), cast);
}

}  // namespace
}  // namespace Quellfort::Testing
