// The sight test of the air units: a hill on the "Mounting" layer between two points blocks the line.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameConfig.h"
#include "game/progression/GamePlayService.h"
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

}  // namespace
}  // namespace Quellfort::Testing
