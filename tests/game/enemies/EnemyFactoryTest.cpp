// The enemy factory: where ground units and troopships are put and sent, strength scaling, the spawn waits,
// the living-enemy lists, and the errors for kinds and scenes it cannot serve.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameConfig.h"
#include "game/enemies/EnemySoldier.h"
#include "game/enemies/EnemyTroopship.h"
#include "game/scenes/hud/HudTemplates.h"
#include "game/ui/hud/Compass.h"
#include "game/ui/hud/EnemyMarkers.h"
#include "game/ui/hud/GameView.h"
#include "game/ui/hud/Minimap.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort {
namespace {

using Engine::Vector3;
using Testing::EnemyWorld;
using Testing::FlatDistance;

// Most tests build an EnemyWorld with the player at the origin, so distances and bearings can be
// taken straight from coordinates. The test of a scene without a landing point uses a bare world
// instead.
class EnemyFactoryTest : public Testing::FreshGame {};

// Bearing of a point from the player at the origin, degrees about the vertical axis.
float Bearing(Vector3 p) { return std::atan2(p.x, p.z) * 180.0f / 3.14159265f; }

// The four starts lie about 100 m out, well beyond the ring of 20 to 40 m. The target varies from
// spawn to spawn, so ten rounds check the bounds on forty of them.
TEST_F(EnemyFactoryTest, FarGroundUnitsGetATargetOnTheRingWithinSixtyDegreesOfTheirBearing) {
    EnemyWorld w;
    const Vector3 starts[] = {{0, 0, 100}, {70, 0, 70}, {-100, 0, 10}, {30, 0, 95}};
    for (int round = 0; round < 10; ++round)
        for (Vector3 start : starts) {
            auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, start);
            Vector3 target = soldier.TargetPosition();
            float r = FlatDistance(target, {0, 0, 0});
            EXPECT_GE(r, 20 - 1e-3f);
            EXPECT_LE(r, 40 + 1e-3f);
            // The remainder folds the difference into -180 to 180 degrees, so bearings of 170 and
            // -170 count as 20 apart and not as 340.
            float off = std::remainder(Bearing(target) - Bearing(start), 360.0f);
            EXPECT_LE(std::abs(off), 60 + 1e-3f);
            EXPECT_NEAR(target.y, 0, 1e-3) << "the target lies on the ground";
        }
}

// Two cases nearer than the far starts: at 30 m the unit's own place becomes its target, and at 5
// m the target moves outwards to limitedMinEnemyDistance. For the start (3, 0, 4) that is 0.6 and
// 0.8 of the limit along x and z, so the bearing of about 36.9 degrees is kept.
TEST_F(EnemyFactoryTest, NearGroundUnitsKeepTheirPlaceOrArePushedOutToTheLimit) {
    EnemyWorld w;
    auto& kept = w.Spawn<EnemySoldier>(EnemyType::Soldier, {18, 0, 24});  // 30 m
    EXPECT_LT(FlatDistance(kept.TargetPosition(), {18, 0, 24}), 1e-3);

    auto& pushed = w.Spawn<EnemySoldier>(EnemyType::Soldier, {3, 0, 4});  // 5 m, inside the limit
    Vector3 target = pushed.TargetPosition();
    EXPECT_NEAR(FlatDistance(target, {0, 0, 0}), w.factory.limitedMinEnemyDistance, 1e-3);
    EXPECT_NEAR(Bearing(target), Bearing({3, 0, 4}), 1e-3) << "pushed out on its own bearing";
}

TEST_F(EnemyFactoryTest, MissedGroundRayIsLoggedAndTheUnitStillCreated) {
    EnemyWorld w;
    // With the ground's collider off, the ray that looks for the ground hits nothing. The spawn
    // must still return a unit, whose target then stays at the zero vector.
    w.ground.GetComponent<Engine::BoxCollider>()->SetEnabled(false);
    Engine::LogCapture logs;
    auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, {18, 0, 24});
    EXPECT_TRUE(logs.Contains("CreateGroundUnitEnemy Raycast failed"));
    EXPECT_EQ(soldier.TargetPosition(), Vector3::zero());
}

TEST_F(EnemyFactoryTest, HitPointsAndBulletDamageScaleWithStrength) {
    EnemyWorld w;
    // The strength has to be set before the spawns. The figures in the table already contain the
    // factor 1.5, so a soldier's 15 points stand for 10 × 1.5 and must be changed along with this
    // value.
    w.factory.Init(1.5f);
    struct Case {
        EnemyType type;
        float hp;
        float bulletDamage;
    };
    const Case cases[] = {
        {EnemyType::Soldier, 15, 1.5f},           {EnemyType::Tank, 300, 7.5f},
        {EnemyType::Truck, 300, 0},               {EnemyType::SoldierTroopship, 1500, 0},
        {EnemyType::TankTroopship, 2250, 0},      {EnemyType::TruckTroopship, 2250, 0},
    };
    for (const Case& c : cases) {
        EnemyBase& enemy = w.factory.SpawnEnemy(c.type, {0, 0, 80}, Engine::Quaternion::identity());
        EXPECT_EQ(enemy.EnemyType(), c.type);
        EXPECT_FLOAT_EQ(enemy.health->TotalHp(), c.hp) << EnemyTypeName(c.type);
        EXPECT_FLOAT_EQ(enemy.BulletDamageValue(), c.bulletDamage) << EnemyTypeName(c.type);
    }
    // The loop creates six objects, yet twelve enemies count as living. LivingEnemyCount therefore
    // cannot serve as the number of spawned objects.
    EXPECT_EQ(w.play().LivingEnemyCount(), 8 + 2 + 2) << "troopships count their cargo as living";
}

TEST_F(EnemyFactoryTest, TroopshipComesOnTheLineFromThePlayerThroughTheLandingPoint) {
    EnemyWorld w({{30, 0, 60}});
    Vector3 landing{30, 0, 60};
    // The player stands at the origin, so the normalised landing point is the direction from the
    // player out to sea, here about (0.447, 0, 0.894).
    Vector3 u = landing.Normalized();
    for (int i = 0; i < 5; ++i) {
        auto& ship = w.Spawn<EnemyTroopship>(EnemyType::SoldierTroopship, {});
        // The distance from the ship's own position to the point where its cargo appears. The ship
        // faces the player, so stopping this far beyond the landing point brings the cargo point,
        // not the ship's centre, to the landing point.
        float c = Vector3::Distance(ship.innerEnemySpawnPoint->position(), ship.transform().position());
        EXPECT_LT(Vector3::Distance(ship.LandingPosition(), landing + u * c), 1e-3);
        // The starting distance of 130 to 160 m is measured from the landing point, not from the
        // player. A dot product above 0.9999 allows less than one degree off the line.
        Vector3 out = ship.OriginalPosition() - landing;
        EXPECT_GE(out.Magnitude(), 130 - 1e-2f);
        EXPECT_LE(out.Magnitude(), 160 + 1e-2f);
        EXPECT_GT(Vector3::Dot(out.Normalized(), u), 0.9999f);
        // No frame has run since the spawn, so the ship must still be exactly where it was put.
        EXPECT_LT(Vector3::Distance(ship.transform().position(), ship.OriginalPosition()), 1e-3);
        EXPECT_GT(Vector3::Dot(ship.transform().forward(), -u), 0.9999f) << "it faces its landing position";
    }
}

TEST_F(EnemyFactoryTest, SpawnWaitsShrinkWithStrengthAndOnlyStageKindsHaveOne) {
    EnemyWorld w;
    w.factory.Init(2);
    // Both are filled in by reference, so the second call overwrites the results of the first.
    float base = 0, range = 0;
    w.factory.GetRandomSpawnWaitingTime(EnemyType::TransportPlane, base, range);
    EXPECT_FLOAT_EQ(base, 2.5f);
    EXPECT_FLOAT_EQ(range, 2.5f);
    w.factory.GetRandomSpawnWaitingTime(EnemyType::SoldierTroopship, base, range);
    EXPECT_FLOAT_EQ(base, 2.0f);
    // The exception is caught by hand so that its text can be compared. FAIL is reached only when
    // the call returns normally.
    try {
        w.factory.GetRandomSpawnWaitingTime(EnemyType::Truck, base, range);
        FAIL() << "no waiting time for trucks";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown enemyType:Truck");
    }
}

TEST_F(EnemyFactoryTest, KindsItCannotCreateRaiseClearErrors) {
    EnemyWorld w;
    EXPECT_TRUE(w.factory.HasTemplate(EnemyType::Helicopter));
    // Emptying one template reference must affect that kind alone, which the check on the truck
    // troopship confirms.
    w.factory.enemyHelicopterPrefab = {};
    EXPECT_FALSE(w.factory.HasTemplate(EnemyType::Helicopter));
    EXPECT_TRUE(w.factory.HasTemplate(EnemyType::TruckTroopship));
    try {
        w.factory.SpawnEnemy(EnemyType::Helicopter, {}, {});
        // std::invalid_argument derives from std::logic_error, so this handler would accept it
        // too. The text comparison is what tells a missing template from an unknown kind.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "EnemyFactory: no template for enemy kind Helicopter (enemyHelicopterPrefab is not set)");
    }
    try {
        // A value outside the named kinds has no name to print, so the message carries the number
        // 42.
        w.factory.SpawnEnemy(static_cast<EnemyType>(42), {}, {});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown enemyType:42");
    }
    w.factory.enemyTankPrefab = {};
    EXPECT_THROW(w.factory.Validate(), std::logic_error);
    // Both failed spawns used this world, so a unit created before the error was raised would be
    // left under the parent and counted here.
    EXPECT_EQ(w.enemyParent.transform().childCount(), 0) << "a failed creation leaves nothing behind";
}

TEST_F(EnemyFactoryTest, SceneWithoutLandingPointFailsWhenBuilt) {
    Engine::Testing::TestWorld world;
    // A bare world is used here, so the physics service is added by hand before the scene parts
    // are built.
    world.runtime().AddService<Engine::PhysicsWorld>();
    auto& areaObject = world.Create("Shore");
    LandingArea& area = Scenes::BuildLandingArea(areaObject, {});
    auto& parent = world.Create("Enemies");
    try {
        // The error has to come while the factory is being built, not later when the first
        // troopship looks for a landing point.
        Scenes::BuildEnemyFactory(world.Create("Factory"), parent.transform(), area, nullptr, nullptr);
        FAIL() << "a landing area without points must not pass";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "LandingArea 'Shore' has no area point: troopships have nowhere to land");
    }
}

TEST_F(EnemyFactoryTest, EnemyListsSkipTheDeadAndFilterByKind) {
    EnemyWorld w;
    // Before the first spawn the result is an empty optional, which differs from a list without
    // entries. Callers have to test it before they dereference it.
    EXPECT_FALSE(w.factory.GetAllEnemies().has_value());
    auto& a = w.Spawn<EnemySoldier>(EnemyType::Soldier, {0, 0, 30});
    auto& tank = w.factory.SpawnEnemy(EnemyType::Tank, {10, 0, 30}, {});
    auto& b = w.Spawn<EnemySoldier>(EnemyType::Soldier, {-10, 0, 30});
    // Death does not remove the object at once, so the soldier is still in the scene as a wreck
    // and must be left out because it is dead.
    a.Damage(1000);
    w.world.Frame();
    EXPECT_EQ(w.factory.GetEnemies({EnemyType::Soldier}), (std::vector<EnemyBase*>{&b}));
    EXPECT_EQ(w.factory.GetEnemies({EnemyType::Tank, EnemyType::Soldier}), (std::vector<EnemyBase*>{&tank, &b}));
    EXPECT_EQ(w.factory.GetAllEnemies()->size(), 2u);
    EXPECT_TRUE(w.factory.GetEnemies({EnemyType::Helicopter}).empty());
}

TEST_F(EnemyFactoryTest, EverySpawnedEnemyHasOneCompassAndOneMinimapMarkerUntilItFadesAway) {
    EnemyWorld w;
    GameView& hud = Engine::Instantiate(Scenes::GameViewTemplate());
    // Tracking is connected before the spawns, so the markers come from the spawns themselves and
    // not from a later search.
    TrackSpawnedEnemies(hud, w.factory);
    auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, {0, 0, 30});
    auto& ship = w.Spawn<EnemyTroopship>(EnemyType::SoldierTroopship, {});
    w.world.Frame();
    EXPECT_EQ(hud.compass->EnemyCount(), 2u);
    EXPECT_EQ(hud.minimap->EnemyCount(), 2u);
    soldier.Damage(1000);
    // No frame runs between the hit and this check: FadeAway is raised inside Damage, and both
    // markers have to go with it.
    EXPECT_EQ(hud.compass->EnemyCount(), 1u);
    EXPECT_EQ(hud.minimap->EnemyCount(), 1u);
    ship.Damage(1e6f);
    w.world.Frame();
    EXPECT_EQ(hud.compass->EnemyCount(), 0u);
    EXPECT_EQ(hud.minimap->EnemyCount(), 0u);
}

// Units on land and in the air cast a shadow on the ground; ships leave a wake on the water behind the stern.
TEST_F(EnemyFactoryTest, SpawnedUnitsCastShadowsAndShipsLeaveAWake) {
    EnemyWorld w;
    auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, {0, 0, 30});
    auto& ship = w.Spawn<EnemyTroopship>(EnemyType::SoldierTroopship, {});
    auto* shadow = soldier.gameObject().GetComponent<Engine::BlobShadow>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_GT(shadow->radius, 0);
    // The mask holds both layers, so the shadow can fall on hillsides as well as on level ground.
    EXPECT_EQ(shadow->groundMask, GameConfig::MASK_GROUND() | GameConfig::MASK_MOUNTING());
    EXPECT_EQ(ship.gameObject().GetComponent<Engine::BlobShadow>(), nullptr) << "a ship on the water casts none";
    Engine::Transform* wake = ship.transform().Find("Wake");
    ASSERT_NE(wake, nullptr);
    auto* foam = wake->gameObject().GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(foam, nullptr);
    EXPECT_EQ(foam->effect, "ship_wake");
    w.world.Frame();
    EXPECT_TRUE(foam->isPlaying());
    // The wake's place is checked against the collider's length along z, the ship's forward axis.
    // Half that length behind the centre is the stern, so the two must be changed together.
    const float length = ship.gameObject().GetComponent<Engine::BoxCollider>()->size().z;
    EXPECT_NEAR(wake->localPosition().z, -length / 2, 1e-3f) << "at the stern";
    EXPECT_EQ(soldier.transform().Find("Wake"), nullptr);
}

}  // namespace
}  // namespace Quellfort
