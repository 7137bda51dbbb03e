// Flying enemies from the real templates: the spawn-height raise and its bound, the helicopter's arrival, its
// climb over hillsides in its way, attack volleys, propellers turning in drawn frames and death (spin,
// propellers, crash on the ground or sinking in the sea).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyAirUnitBase.h"
#include "game/enemies/EnemyHelicopter.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort {
namespace {

using Engine::Vector3;
using Testing::EnemyWorld;

// The fixture holds no world of its own. Tests construct an EnemyWorld locally, so one can place a
// mountain or raise the sea without touching the others.
class AirUnitTest : public Testing::FreshGame {};

// Looks the kind up with find because the dictionary is const. A kind without a kill may have no
// entry, which counts as 0.
int Kills(EnemyWorld& w, EnemyType type) {
    const auto& kills = w.play().EnemyKillCountDict();
    auto it = kills.find(type);
    return it == kills.end() ? 0 : it->second;
}

// Puts a solid box on the layer that the line-of-sight checks test against. The size is that of
// the whole box about its centre, so centre y 20 and height 40 reach from 0 to 40. The transforms
// are synchronised at once because callers query physics before a frame has run.
Engine::GameObject& Mountain(EnemyWorld& w, Vector3 center, Vector3 size) {
    Engine::GameObject& mountain = w.world.Create("Mountain");
    mountain.SetLayer(GameConfig::LAYER_MOUNTING());
    mountain.transform().SetPosition(center);
    mountain.AddComponent<Engine::BoxCollider>(size);
    Engine::Physics::SyncTransforms();
    return mountain;
}

// Runs the raise twice: over open ground, where no step is needed and 10 becomes 10 + 20 = 30, and
// behind a box 40 m high. From the player's height of 1, the sight line has to pass above 40 at
// the box's near edge, x = 95. At 80 it passes at about 38.5, at 85 at about 40.9, so the search
// should stop at 85 and return 105.
TEST_F(AirUnitTest, SpawnPositionRisesInFiveMetreStepsUntilItSeesThePlayerThenTwentyMore) {
    EnemyWorld w;
    const Vector3 player{0, 1, 0};
    Vector3 open{200, 10, 0};
    EnemyAirUnitBase::CheckAndRaiseSpawnPosition(player, open);
    EXPECT_FLOAT_EQ(open.y, 30) << "a clear view still gets the extra 20 m";

    Mountain(w, {100, 20, 0}, {10, 40, 40});
    Vector3 blocked{200, 10, 0};
    EnemyAirUnitBase::CheckAndRaiseSpawnPosition(player, blocked);
    // Taking the final extra raise off again gives the height at which the search stopped. The
    // checks below need that height, not the returned one.
    float seen = blocked.y - EnemyAirUnitBase::SpawnExtraRaise;
    EXPECT_FLOAT_EQ(std::fmod(seen - 10, EnemyAirUnitBase::SpawnRaiseStep), 0);
    EXPECT_GT(seen, 40);
    EXPECT_FALSE(GamePlayService::HasMountingBetween({200, seen, 0}, player)) << "first clear height";
    EXPECT_TRUE(GamePlayService::HasMountingBetween({200, seen - 5, 0}, player)) << "one step lower is blocked";
}

TEST_F(AirUnitTest, SpawnRaiseStopsAtItsBoundWithAWarningWhenNoHeightSeesThePlayer) {
    EnemyWorld w;
    Mountain(w, {0, 0, 0}, {20, 20, 20});  // the player stands inside it
    Engine::LogCapture log;
    Vector3 spawn{200, 10, 0};
    EnemyAirUnitBase::CheckAndRaiseSpawnPosition({0, 1, 0}, spawn);
    // The greatest height the search may try: the start height of 10 plus the full number of
    // steps. The extra raise is still added after the search gives up, and the warning is expected
    // once, not once per step.
    const float bound = 10 + EnemyAirUnitBase::MaxSpawnRaiseSteps * EnemyAirUnitBase::SpawnRaiseStep;
    EXPECT_FLOAT_EQ(spawn.y, bound + EnemyAirUnitBase::SpawnExtraRaise);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "CheckAndRaiseSpawnPosition"), 1);
}

TEST_F(AirUnitTest, HelicopterSpawnsFarAndArrivesWithinItsArrivalRadiusNearThePlayer) {
    // Both values fit twice the distance flown in one time step, with a floor of 1 m: 40 × 0.02 ×
    // 2 = 1.6, while 40 × 0.01 × 2 = 0.8 is lifted to 1.0.
    EXPECT_FLOAT_EQ(EnemyHelicopter::ArrivalRadius(40, 0.02f), 1.6f);
    EXPECT_FLOAT_EQ(EnemyHelicopter::ArrivalRadius(40, 0.01f), 1.0f);

    EnemyWorld w;
    auto& heli = w.Spawn<EnemyHelicopter>(EnemyType::Helicopter, {});
    EXPECT_EQ(w.play().LivingEnemyCount(), 1);
    // The position handed to Spawn is the origin, yet the helicopter has to start 200 to 300 m
    // out, so the caller's position does not decide where it appears. Only the flat distance is
    // bounded, because the spawn height may be raised.
    float spawnDistance = Testing::FlatDistance(heli.transform().position(), {});
    EXPECT_GE(spawnDistance, 200 - 0.01f);
    EXPECT_LE(spawnDistance, 300 + 0.01f);
    Vector3 target = heli.MovingTargetPosition();
    EXPECT_GE(Testing::FlatDistance(target, {}), 30 - 0.01f);
    EXPECT_LE(Testing::FlatDistance(target, {}), 50 + 0.01f);
    EXPECT_GE(target.y, 8 - 0.01f);
    EXPECT_LE(target.y, 16 + 0.01f);
    // Taking each point's own height away leaves two flat directions from the player at the
    // origin. An angle of up to 90 degrees puts the target in the half facing the spawn; the extra
    // half degree absorbs rounding.
    EXPECT_LT(Vector3::Angle(heli.transform().position() - Vector3{0, heli.transform().position().y, 0},
                             target - Vector3{0, target.y, 0}),
              90.5f)
        << "the first target lies on the side facing the spawn";

    ASSERT_TRUE(w.RunUntil([&] { return !heli.Moving(); }, 30));
    EXPECT_LE(Vector3::Distance(heli.rigidbody->position(), target), EnemyHelicopter::ArrivalRadius(40, 0.02f));
    // The exact comparison requires arrival to stop the body outright; a velocity that merely
    // fades out would fail here.
    EXPECT_EQ(heli.rigidbody->velocity(), Vector3::zero());
    EXPECT_FALSE(heli.IsDead());
}

TEST_F(AirUnitTest, HelicopterClimbsOverAHillsideInItsWayInsteadOfPressingAgainstIt) {
    EnemyWorld w;
    auto& heli = w.Spawn<EnemyHelicopter>(EnemyType::Helicopter, {});
    const Vector3 start = heli.rigidbody->position();
    const Vector3 target = heli.MovingTargetPosition();
    // The ridge is created at the middle of the route, then lowered to y 0 and turned so that its
    // thin 6 m side lies along the flight and its 300 m width across it. With its centre at 0,
    // about 60 m of its height stands above the ground.
    Engine::GameObject& ridge = Mountain(w, (start + target) * 0.5f, {300, 120, 6});
    ridge.transform().SetPositionAndRotation({(start.x + target.x) / 2, 0, (start.z + target.z) / 2},
                                             Engine::Quaternion::LookRotation(target - start));
    // Needed a second time: Mountain synchronised the box before it was moved and turned, so the
    // query below would otherwise see the old pose.
    Engine::Physics::SyncTransforms();
    // Guards the set-up. Without a blocked line the helicopter would arrive by flying straight and
    // the test would prove nothing.
    ASSERT_TRUE(GamePlayService::HasMountingBetween(start, target));
    ASSERT_TRUE(w.RunUntil([&] { return !heli.Moving(); }, 60)) << "stuck at " << heli.rigidbody->position();
    EXPECT_LE(Vector3::Distance(heli.rigidbody->position(), target), EnemyHelicopter::ArrivalRadius(40, 0.02f));
}

// One moment of the kill. The volleys field is the total expected at the end, so it must equal the
// number already fired when the helicopter dies.
struct VolleyCase {
    const char* name;
    float killAfterArrival;  // seconds after arriving; negative: kill right after the third volley
    int volleys;
};

class HelicopterVolleyTest : public AirUnitTest, public ::testing::WithParamInterface<VolleyCase> {};

TEST_P(HelicopterVolleyTest, KilledHelicopterFiresNoFurtherVolley) {
    const VolleyCase& c = GetParam();
    EnemyWorld w;
    auto& heli = w.Spawn<EnemyHelicopter>(EnemyType::Helicopter, {});
    ASSERT_TRUE(w.RunUntil([&] { return !heli.Moving(); }, 30));
    if (c.killAfterArrival >= 0) {
        // One second lies inside the two seconds of aiming, so no volley has been fired yet.
        w.world.Seconds(c.killAfterArrival);
    } else {
        ASSERT_TRUE(w.RunUntil([&] { return heli.VolleysFired() == 3; }, 5));
    }
    EXPECT_TRUE(heli.Damage(1e6f));
    // Six seconds outlast a whole attack, which takes 5.4 s from arrival, so a volley still
    // pending would show up. They also end before a dead enemy's object is removed after ten
    // seconds, so the helicopter can still be read.
    w.world.Seconds(6);
    EXPECT_EQ(heli.VolleysFired(), c.volleys) << "bullets fired: " << 2 * heli.VolleysFired();
}

// The lambda turns the case name into the test name's suffix, so names have to be unique and free
// of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, HelicopterVolleyTest,
                         ::testing::Values(VolleyCase{"DuringAimWait", 1.0f, 0},
                                           VolleyCase{"AfterThirdVolley", -1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AirUnitTest, HelicopterAttackIsTwoSecondsAimEightVolleysThenANewTargetNearThePlayer) {
    EnemyWorld w;
    auto& heli = w.Spawn<EnemyHelicopter>(EnemyType::Helicopter, {});
    ASSERT_TRUE(w.RunUntil([&] { return !heli.Moving(); }, 30));
    double arrived = Engine::Time::GameTimeExact();
    ASSERT_TRUE(w.RunUntil([&] { return heli.VolleysFired() == 1; }, 5));
    // The condition is polled while frames run, so a change is noticed slightly late; three frames
    // of 1/60 s, 0.05 s, are allowed.
    EXPECT_NEAR(Engine::Time::GameTimeExact() - arrived, 2.0, 3.0 / 60);
    ASSERT_TRUE(w.RunUntil([&] { return heli.Moving(); }, 10));
    EXPECT_NEAR(Engine::Time::GameTimeExact() - arrived, 5.4, 3.0 / 60);
    EXPECT_EQ(heli.VolleysFired(), EnemyHelicopter::VolleyCount);
    Vector3 next = heli.MovingTargetPosition();
    float r = Testing::FlatDistance(next, {});
    EXPECT_GE(r, 30 - 0.01f);
    EXPECT_LE(r, 50 + 0.01f);
    EXPECT_GE(next.y, 8 - 0.01f);
    EXPECT_LE(next.y, 16 + 0.01f);
    // Measured when the helicopter has only just begun to move again, so its nose still shows the
    // direction held during the attack.
    EXPECT_LT(Vector3::Angle(heli.transform().forward(), heli.AimingTargetPosition() - heli.transform().position()),
              5.0f)
        << "the nose pointed at the aim point during the volleys";
}

// Degrees the first propeller turns during one drawn 1/60 s frame (after one that catches up on the turn run
// up in frames that were not drawn).
float PropellerTurnPerFrame(EnemyWorld& w, const EnemyAirUnitBase& unit) {
    Engine::Transform* propeller = unit.Propellers().front().transform;
    w.world.runtime().SetFramesDrawn(true);
    w.world.Frame();
    Engine::Quaternion before = propeller->localRotation();
    w.world.Frame();
    w.world.runtime().SetFramesDrawn(false);
    // Angle gives the shorter way round, at most 180 degrees, so this reading holds only for turns
    // below that: 60 degrees a frame in flight and 18 after death.
    return Engine::Quaternion::Angle(before, propeller->localRotation());
}

TEST_F(AirUnitTest, PropellersTurnInDrawnFramesByAllTheDegreesRunUpSinceTheLast) {
    // The main rotor turns 60 degrees a frame; 100 frames undrawn and one drawn make 6060, a turn of 300.
    for (int undrawn : {0, 3, 100}) {
        EnemyWorld w;
        auto& heli = w.Spawn<EnemyHelicopter>(EnemyType::Helicopter, {});
        const EnemyAirUnitBase::Propeller& rotor = heli.Propellers().front();
        w.world.runtime().SetFramesDrawn(true);
        // This drawn frame uses up the turn gathered since the spawn, so the count of undrawn
        // frames below starts from zero.
        w.world.Frame();
        const Engine::Quaternion before = rotor.transform->localRotation();
        w.world.runtime().SetFramesDrawn(false);
        for (int i = 0; i < undrawn; ++i) w.world.Frame();
        EXPECT_EQ(rotor.transform->localRotation(), before) << undrawn << " frames not drawn";
        w.world.runtime().SetFramesDrawn(true);
        w.world.Frame();
        // The closing drawn frame adds its own turn, hence undrawn + 1: 0 gives 60 degrees, 3
        // gives 240, and 100 gives 6060, which is 16 full turns and 300. Multiplying on the right
        // turns about the propeller's own axis.
        const Engine::Quaternion expected =
            before * Engine::Quaternion::AngleAxis(rotor.normalSpeed / 60 * static_cast<float>(undrawn + 1), rotor.rotateAxis);
        EXPECT_LT(Engine::Quaternion::Angle(rotor.transform->localRotation(), expected), 0.5f)
            << undrawn << " frames not drawn";
    }
}

TEST_F(AirUnitTest, ShotDownHelicopterSpinsFallsAndExplodesOnceOnTheGround) {
    EnemyWorld w;
    auto& heli = w.Spawn<EnemyHelicopter>(EnemyType::Helicopter, {});
    ASSERT_TRUE(w.RunUntil([&] { return !heli.Moving(); }, 30));
    EXPECT_NEAR(PropellerTurnPerFrame(w, heli), 3600.0f / 60, 0.5f);

    ASSERT_TRUE(heli.Damage(1e6f));
    EXPECT_EQ(Kills(w, EnemyType::Helicopter), 1);
    EXPECT_EQ(heli.gameObject().layer(), GameConfig::LAYER_DEFAULT());
    EXPECT_TRUE(heli.rigidbody->useGravity());
    // Angular velocity is in radians per second and is converted to degrees. It is read before
    // another frame runs, so damping has not yet changed it. The spin about y may go either way,
    // hence the absolute value.
    Vector3 spin = heli.rigidbody->angularVelocity() * (180.0f / std::numbers::pi_v<float>);
    EXPECT_NEAR(std::abs(spin.y), 360.0f, 0.01f);
    EXPECT_GE(spin.x, 0);
    EXPECT_LE(spin.x, 45.01f);
    EXPECT_GE(spin.z, 0);
    EXPECT_LE(spin.z, 45.01f);
    // Death leaves the propellers at 0.3 of their speed: 0.3 × 3600 / 60 = 18 degrees a frame.
    // They stop entirely once the wreck has exploded.
    EXPECT_NEAR(PropellerTurnPerFrame(w, heli), 0.3f * 3600.0f / 60, 0.5f);

    ASSERT_TRUE(w.RunUntil([&] { return heli.Exploded(); }, 8)) << "the wreck reaches the ground";
    EXPECT_FLOAT_EQ(heli.rigidbody->drag(), EnemyAirUnitBase::ExplodedDrag);
    EXPECT_FLOAT_EQ(heli.rigidbody->angularDrag(), EnemyAirUnitBase::ExplodedAngularDrag);
    EXPECT_FLOAT_EQ(PropellerTurnPerFrame(w, heli), 0);
    EXPECT_LT(heli.transform().position().y, 3);
    // The kill was counted at the fatal hit, so the explosion must not add a second one.
    EXPECT_EQ(Kills(w, EnemyType::Helicopter), 1);
}

TEST_F(AirUnitTest, WreckBelowTheSeaSinksAndNeverExplodesEvenOnTheSeaFloor) {
    EnemyWorld w;
    // Targets lie at y 8 to 16 and the arrival radius is 1.6, so the helicopter hovers above 6
    // when it is hit and has to fall through the surface.
    w.play().SeaLevel = 6;  // the ground at 0 is the sea floor here
    auto& heli = w.Spawn<EnemyHelicopter>(EnemyType::Helicopter, {});
    ASSERT_TRUE(w.RunUntil([&] { return !heli.Moving(); }, 30));
    ASSERT_TRUE(heli.Damage(1e6f));
    // Passing below the sea level is what clears CanExplode, and the sinking drag values are in
    // force from then on.
    ASSERT_TRUE(w.RunUntil([&] { return !heli.CanExplode(); }, 8));
    EXPECT_LT(heli.transform().position().y, 6);
    EXPECT_FLOAT_EQ(heli.rigidbody->drag(), EnemyAirUnitBase::SinkDrag);
    EXPECT_FLOAT_EQ(heli.rigidbody->angularDrag(), EnemyAirUnitBase::SinkAngularDrag);
    w.world.Seconds(5);
    EXPECT_LT(heli.transform().position().y, 3) << "it sinks down to the floor";
    EXPECT_FALSE(heli.Exploded());
}

}  // namespace
}  // namespace Quellfort
