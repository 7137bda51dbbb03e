// Ground units built from the real templates: walking to the target and staying there, the attack pacing and
// the 5-degree gate, the deaths of soldier and tank, the tank turret's turn in drawn frames, and the truck's
// unloading and kill accounting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/EnemySoldier.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/EnemyTruck.h"
#include "game/enemies/Explosion.h"
#include "game/scenes/enemies/EnemyTemplates.h"
#include "game/scenes/enemies/VehicleLooks.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort {
namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Testing::EnemyWorld;
using Testing::FlatDistance;

class GroundUnitTest : public Testing::FreshGame {};

// The yaw that faces the player at the origin from `p`.
Quaternion FacingPlayer(Vector3 p) { return Quaternion::LookRotation(Vector3{-p.x, 0, -p.z}); }

// Height is dropped from both directions, so a unit leaning on a slope is judged by its heading
// alone. The player stands at the origin, which makes the negated position the direction to the
// player.
float AngleToPlayer(const EnemyGroundUnitBase& unit) {
    Vector3 f = unit.transform().forward();
    Vector3 p = unit.transform().position();
    return Vector3::Angle({f.x, 0, f.z}, {-p.x, 0, -p.z});
}

// Game time of every muzzle flash of the unit over `seconds`, measured from the first frame.
template <typename Unit>
std::vector<double> ShotTimes(EnemyWorld& w, Unit& unit, float seconds, std::vector<float>* angles = nullptr) {
    std::vector<double> times;
    double start = Engine::Time::GameTimeExact();
    // Starts from the current count, so flashes from before the call are left out.
    int plays = unit.muzzleFlash->playCount();
    while (Engine::Time::GameTimeExact() - start < seconds) {
        w.world.Frame();
        // Catches up with the play count, so several flashes within one frame are each recorded,
        // with the same time. Times are therefore exact to a frame, and callers need that much
        // tolerance.
        for (; plays < unit.muzzleFlash->playCount(); ++plays) {
            times.push_back(Engine::Time::GameTimeExact() - start);
            if (angles) angles->push_back(AngleToPlayer(unit));
        }
    }
    return times;
}

TEST_F(GroundUnitTest, SoldierWalksToItsTargetAndStaysThere) {
    EnemyWorld w;
    auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, {10, 0, 75});
    // The soldier starts at z = 75 and has to walk to the landing area, whose single point is 60 m
    // north of the player.
    ASSERT_TRUE(w.RunUntil([&] { return soldier.Arrived(); }, 40));
    Vector3 arrivedAt = soldier.transform().position();
    EXPECT_LT(FlatDistance(arrivedAt, soldier.TargetPosition()), 1.0f);
    EXPECT_TRUE(soldier.navMeshAgent->isStopped());
    // Gives the animator time to leave the walk and settle in the aiming state before its name is
    // read.
    w.world.Seconds(1);
    EXPECT_EQ(soldier.animator->currentStateName(), "Aim");
    w.world.Seconds(5);
    EXPECT_LT(FlatDistance(soldier.transform().position(), arrivedAt), 0.05f) << "never moves after arriving";
    EXPECT_LT(AngleToPlayer(soldier), 5.0f) << "turned toward the player";
}

TEST_F(GroundUnitTest, WalkingSoldiersStrideIsPacedInDrawnFramesByTheGroundCoveredSinceTheLast) {
    // Zero undrawn frames checks the plain frame-to-frame pace. Thirty checks that the distance
    // covered unseen is spread over all the time it took.
    for (int undrawn : {0, 30}) {
        EnemyWorld w;
        auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, {10, 0, 75});
        w.world.runtime().SetFramesDrawn(true);
        w.world.Seconds(1);  // under way, walking
        ASSERT_EQ(soldier.animator->currentStateName(), "Walk");
        const Vector3 from = soldier.transform().position();
        // Position and pace are both from the last drawn frame, which is the point the next drawn
        // frame has to measure from.
        const float pace = soldier.animator->speed();
        w.world.runtime().SetFramesDrawn(false);
        for (int i = 0; i < undrawn; ++i) w.world.Frame();
        EXPECT_EQ(soldier.animator->speed(), pace) << "not measured in frames that are not drawn";
        w.world.runtime().SetFramesDrawn(true);
        w.world.Frame();
        // The drawn frame counts too, so 30 undrawn frames make 31/60 s. Dividing by a single
        // frame's time would give a pace about 31 times too high.
        const float seconds = static_cast<float>(undrawn + 1) / 60;
        // An animator speed of 1 belongs to 2.4 m/s of ground speed. The result is clamped below
        // to 0.25 to 1.5, as the animator's speed must be.
        const float expected = FlatDistance(soldier.transform().position(), from) / seconds / 2.4f;
        EXPECT_NEAR(soldier.animator->speed(), std::clamp(expected, 0.25f, 1.5f), 1e-4f) << undrawn << " undrawn";
        // Without this, a soldier standing still could pass on the lower clamp value alone. Above
        // 0.5 means more than 1.2 m/s.
        EXPECT_GT(expected, 0.5f) << "walking at about its agent's speed";
    }
}

TEST_F(GroundUnitTest, SoldierFiresBurstsOfThreeEveryIntervalStartingHalfAnIntervalAfterArrival) {
    EnemyWorld w;
    Vector3 start{18, 0, 24};  // 30 m: it keeps its place and arrives in its first physics step
    auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, start, FacingPlayer(start));
    ASSERT_TRUE(w.RunUntil([&] { return soldier.Arrived(); }, 0.1f)) << "it arrives in its first physics steps";
    // Bursts begin about 1.5, 4.5 and 7.5 s after arrival, so 8 s hold three whole bursts of three
    // bullets and end well before a fourth.
    std::vector<double> shots = ShotTimes(w, soldier, 8.0f);
    // Timer and bullets run on the 0.02 s physics step and 1/60 s frames: allow a step or two.
    ASSERT_EQ(shots.size(), 9u);
    EXPECT_NEAR(shots[0], 1.5 + 0.1, 0.05) << "first bullet 0.1 s after the request, 1.5 s after arrival";
    for (std::size_t burst = 0; burst < 3; ++burst) {
        // Compares neighbours within a burst. The first bullets of two bursts are compared
        // separately, by stepping back three entries.
        for (std::size_t i = 1; i < 3; ++i) EXPECT_NEAR(shots[burst * 3 + i] - shots[burst * 3 + i - 1], 0.1, 0.02);
        if (burst > 0) {
            EXPECT_NEAR(shots[burst * 3] - shots[burst * 3 - 3], 3.0, 0.04) << "bursts 3 s apart";
        }
    }
}

TEST_F(GroundUnitTest, UnitFiresOnlyWithinFiveDegreesOfFacingThePlayer) {
    struct Case {
        float yawAway;      // degrees between the tank's heading and the player
        double firstShotMin, firstShotMax;
    };
    // A short interval so that the timer runs out long before the tank has turned round.
    const Case cases[] = {{0, 0.2, 0.32}, {90, 0.8, 1.3}};
    for (const Case& c : cases) {
        EnemyWorld w;
        Vector3 start{0, 0, 40};  // inside the tank's ring: it stays and arrives at once
        // From a place north of the player, a yaw of 180 degrees looks straight at the player, and
        // yawAway is added to that.
        auto& tank = w.Spawn<EnemyTank>(EnemyType::Tank, start, Quaternion::Euler(0, 180 + c.yawAway, 0));
        // Set right after the spawn, before any frame has run, so the first attack is already
        // paced by the short interval.
        tank.attackInterval = 0.5f;
        std::vector<float> angles;
        std::vector<double> shots = ShotTimes(w, tank, 2.0f, &angles);
        // Ends the test here if nothing was fired, because the next lines read the first entry.
        ASSERT_FALSE(shots.empty()) << c.yawAway;
        EXPECT_GE(shots[0], c.firstShotMin) << c.yawAway;
        EXPECT_LE(shots[0], c.firstShotMax) << c.yawAway;
        for (float a : angles) EXPECT_LT(a, 5.0f) << c.yawAway;
    }
}

TEST_F(GroundUnitTest, UnitStandingOnThePlayersSpotPassesTheAngleCheck) {
    EnemyWorld w;
    // Created from the template and not by the factory, so that the test decides the exact spot
    // and target.
    auto& soldier = Engine::Instantiate(Scenes::EnemySoldierTemplate(), {0, 0, 0}, Quaternion::Euler(0, 77, 0),
                                        &w.enemyParent.transform());
    // The player is given as 15 m straight above the soldier. The horizontal direction has no
    // length and so no angle, and the yaw of 77 degrees favours no particular answer; the check
    // must still let the unit fire.
    soldier.Init({0, 15, 0}, {0, 0, 0}, 10);
    EXPECT_TRUE(soldier.IsAttackAngleRight());
}

TEST_F(GroundUnitTest, SoldierDeathCountsOneKillPlaysADeathAndDropsItsColliders) {
    EnemyWorld w;
    std::set<int> bulletDeaths;
    // Every sixth soldier dies by a fall, which makes 4 falls and 20 bullet deaths. Twenty are
    // enough with this seed for all four death numbers to turn up.
    for (int i = 0; i < 24; ++i) {
        auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, {float(i) - 12, 0, 30});
        w.world.Frame();
        if (i % 6 == 0) {
            soldier.FallDamage(50);
            EXPECT_EQ(soldier.animator->GetInteger("DeathNum"), 2) << "a deadly landing always plays death 2";
        } else {
            soldier.Damage(50);
            bulletDeaths.insert(soldier.animator->GetInteger("DeathNum"));
        }
        EXPECT_TRUE(soldier.animator->GetBool("Dead"));
        w.world.Frames(2);
        EXPECT_EQ(soldier.GetComponent<Engine::Collider>(), nullptr);
        // Two frames after the death the animator may still be blending into the death state, so a
        // running transition is accepted as well.
        EXPECT_TRUE(soldier.animator->currentStateName().starts_with("Death") || soldier.animator->IsInTransition());
    }
    EXPECT_EQ(bulletDeaths, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(w.play().KillEnemyCount(), 24);
    // Each soldier adds one to the completed value, so it equals the number of kills. A tank adds
    // three, as its own death test shows.
    EXPECT_EQ(w.play()._currentCompleteValue, 24);
}

// A tank drives off level ground onto a tilted patch at its target: it leans with the ground it is on, level
// before the patch and along the patch's slope once there (its heading steady all the way).
TEST_F(GroundUnitTest, TankLeansWithTheGroundItDrivesOnto) {
    EnemyWorld w;
    const Vector3 target{0, 0, 30};
    const Quaternion tilt = Quaternion::Euler(8, 0, 0);
    const Vector3 slopeUp = tilt * Vector3::up();
    // The navmesh was baked when the world was built, before the patch existed, so the tank's path
    // is that of flat ground and the lean has to come from the colliders under it.
    Engine::GameObject& patch = w.world.Create("patch");
    patch.SetLayer(GameConfig::LAYER_GROUND());
    // Its top surface runs 0.3 m above the target, so the tank's probe meets it before the level ground there.
    patch.transform().SetPositionAndRotation(target + Vector3{0, 0.3f, 0} - slopeUp * 0.5f, tilt);
    patch.AddComponent<Engine::BoxCollider>(Vector3{6, 1, 6});
    // Hands the patch's pose to physics, so that probes find it where it was just placed.
    Engine::Physics::SyncTransforms();
    // Built directly from the template, because the tank has to stop exactly on the patch and not
    // at a place picked from the landing area.
    auto& tank = Engine::Instantiate(Scenes::EnemyTankTemplate(), {0, 0, 60}, Quaternion::Euler(0, 180, 0),
                                     &w.enemyParent.transform());
    tank.Init({0, 0, 0}, target, 100);
    w.world.Seconds(1);
    EXPECT_GT(Vector3::Dot(tank.transform().up(), Vector3::up()), 0.99999f) << "level on level ground";
    ASSERT_TRUE(w.RunUntil([&] { return tank.Arrived(); }, 30));
    w.world.Seconds(2);
    // The patch is tilted by 8 degrees, so a tank that stayed level would reach only cos 8 =
    // 0.990. The limit of 0.9995 allows an error of less than 2 degrees.
    EXPECT_GT(Vector3::Dot(tank.transform().up(), slopeUp), 0.9995f) << "leans with the patch: " << tank.transform().up();
}

// The turret ring's yaw in its tank, degrees in (-180, 180].
float TurretYaw(const EnemyTank& tank) {
    // The local angle is relative to the hull, so turning the whole tank does not change it. A
    // reading of 350 degrees is returned as -10.
    const float yaw = tank.GetComponent<Scenes::TurretAim>()->turret->localEulerAngles().y;
    return yaw > 180 ? yaw - 360 : yaw;
}

// A tank standing 50 m west of the player and facing north, not attacking (so its hull never turns): its
// turret has 90 degrees to turn.
EnemyTank& TankWithPlayerToTheRight(EnemyWorld& w) {
    const Vector3 at = w.player.Position() + Vector3{-50, 0, 0};
    auto& tank = Engine::Instantiate(Scenes::EnemyTankTemplate(), at, Quaternion::identity(), &w.enemyParent.transform());
    // Switched off before Init, so no attack can turn the hull. The turret's local yaw then equals
    // its yaw from north.
    tank.canAttack = false;
    // The tank's own position is its target, which keeps it where it is.
    tank.Init(w.player.Position(), at, 100);
    return tank;
}

TEST_F(GroundUnitTest, TurretTurnsInDrawnFramesByAllTheTimeSinceItsLastTurn) {
    struct Case {
        int undrawnFrames;
        float yaw;  // after them and one drawn frame, at 40 degrees per second; 0: facing the player
    };
    // At 40 degrees per second one frame gives 0.67 degrees, and 59 undrawn frames plus the drawn
    // one give 40. After 301 frames about 200 degrees would be due, more than the turn needs, so
    // the turret must stop at the player.
    for (const Case c : {Case{0, 40.0f / 60}, Case{59, 40.0f}, Case{300, 0}}) {
        EnemyWorld w;
        auto& tank = TankWithPlayerToTheRight(w);
        w.world.runtime().SetFramesDrawn(false);
        for (int i = 0; i < c.undrawnFrames; ++i) w.world.Frame();
        // The turret must not move at all while nothing is drawn; the time is saved up for the
        // next drawn frame.
        EXPECT_EQ(TurretYaw(tank), 0) << c.undrawnFrames << " frames not drawn";
        w.world.runtime().SetFramesDrawn(true);
        w.world.Frame();
        // Measured from the turret, which may not sit exactly over the tank's position, so the
        // facing angle need not be exactly 90 degrees.
        const Vector3 toPlayer = w.player.Position() - tank.GetComponent<Scenes::TurretAim>()->turret->position();
        const float facing = std::atan2(toPlayer.x, toPlayer.z) * 180 / std::numbers::pi_v<float>;
        EXPECT_NEAR(TurretYaw(tank), c.yaw != 0 ? c.yaw : facing, 0.05f) << c.undrawnFrames << " frames not drawn";
    }
}

TEST_F(GroundUnitTest, DyingTankTurretMakesTheTurnItWasOwedAndThenStays) {
    EnemyWorld w;
    auto& tank = TankWithPlayerToTheRight(w);
    w.world.runtime().SetFramesDrawn(false);
    // Thirty undrawn frames leave half a second of turning owed, which is 20 degrees.
    for (int i = 0; i < 30; ++i) w.world.Frame();
    ASSERT_TRUE(tank.Damage(1e6f));
    // Drawing is still off in this frame, so the turn can only come from the death itself. The
    // frame adds no time of its own: the result is 30 frames' worth, not 31.
    w.world.Frame();
    EXPECT_NEAR(TurretYaw(tank), 40.0f * 30 / 60, 0.05f) << "half a second of turning, made undrawn at death";
    w.world.runtime().SetFramesDrawn(true);
    // A turret still tracking the player would move another 40 degrees in this second.
    w.world.Seconds(1);
    EXPECT_NEAR(TurretYaw(tank), 40.0f * 30 / 60, 0.05f) << "a dead tank's turret stays";
}

TEST_F(GroundUnitTest, TankDeathCountsATankAndLeavesABurningWreckWithColliders) {
    EnemyWorld w;
    auto& tank = w.Spawn<EnemyTank>(EnemyType::Tank, {0, 0, 90});
    w.world.Seconds(1);
    tank.Damage(1000);
    // Read right after the deadly hit, so that any rolling on during the next 2 s shows up as a
    // distance from here.
    Vector3 at = tank.transform().position();
    w.world.Seconds(2);
    EXPECT_EQ(w.play().KillEnemyCount(), 1);
    EXPECT_EQ(w.play()._currentCompleteValue, 3) << "counted as a tank";
    EXPECT_LT(Vector3::Distance(tank.transform().position(), at), 0.05f) << "a wreck does not drive on";
    // Inactive children are included, so a hidden part that kept its old material would be found
    // too.
    for (auto* mesh : tank.gameObject().GetComponentsInChildren<Engine::MeshRenderer>(true))
        EXPECT_EQ(mesh->material, "burnt");
    auto* explosion = tank.GetComponent<Explosion>();
    ASSERT_NE(explosion, nullptr);
    EXPECT_TRUE(explosion->smockEffectParticalSystem->isPlaying());
    EXPECT_TRUE(explosion->flamesEffectParticalSystem->gameObject().activeInHierarchy());
    EXPECT_NE(tank.GetComponent<Engine::Collider>(), nullptr);
}

TEST_F(GroundUnitTest, TruckUnloadsOneSoldierPerSecondAfterArriving) {
    EnemyWorld w;
    Vector3 start{0, 0, 45};  // inside its ring: it arrives at once
    auto& truck = w.Spawn<EnemyTruck>(EnemyType::Truck, start, FacingPlayer(start));
    std::vector<double> spawnTimes;
    double t0 = Engine::Time::GameTimeExact();
    int seen = 0;
    while (Engine::Time::GameTimeExact() - t0 < 9) {
        w.world.Frame();
        // Adds one entry per new soldier even if the count were to grow by more than one within a
        // frame.
        for (int n = w.EnemyCount(EnemyType::Soldier); seen < n; ++seen)
            spawnTimes.push_back(Engine::Time::GameTimeExact() - t0);
    }
    ASSERT_EQ(spawnTimes.size(), 8u);
    // The first soldier appears in about the first 0.02 s physics step and the others follow at
    // one-second intervals, the eighth at about 7 s. Watching for 9 s leaves time for a wrong
    // ninth to spoil the count.
    for (std::size_t i = 0; i < spawnTimes.size(); ++i) EXPECT_NEAR(spawnTimes[i], 0.02 + double(i), 0.04);
    EXPECT_EQ(truck.SurplusInnerEnemyCount(), 0);
}

TEST_F(GroundUnitTest, TruckHeldOffItsTargetByAStandingSoldierStillArrivesAndUnloads) {
    EnemyWorld w;
    Vector3 spot{0, 0, 30};
    auto& soldier = w.Spawn<EnemySoldier>(EnemyType::Soldier, spot);  // keeps its place and stands there
    // Lets the soldier arrive and come to rest before its position is used as the truck's target.
    w.world.Frames(3);
    ASSERT_TRUE(soldier.Arrived());
    Vector3 start{0, 0, 60};
    auto& truck = Engine::Instantiate(Scenes::EnemyTruckTemplate(), start, FacingPlayer(start),
                                      &w.enemyParent.transform());
    // The target is the very place the soldier occupies, so the truck cannot reach it and has to
    // accept a stop nearby as its arrival.
    truck.Init({0, 0, 0}, soldier.transform().position(), 200);
    ASSERT_TRUE(w.RunUntil([&] { return truck.Arrived(); }, 20)) << "the soldier must not keep it away for ever";
    // At least 1 m away shows that the truck really was blocked, and the upper limit that it did
    // not give up too early.
    EXPECT_GE(FlatDistance(truck.transform().position(), spot), 1.0f) << "arrived by being held off";
    EXPECT_LT(FlatDistance(truck.transform().position(), spot), 3.5f);
    w.world.Seconds(1.5f);
    // One soldier leaves on arrival and one a second later, so after 1.5 s six of the eight are
    // still aboard.
    EXPECT_EQ(truck.SurplusInnerEnemyCount(), 6);
}

TEST_F(GroundUnitTest, TruckKilledCountsTheSoldiersStillAboard) {
    struct Case {
        const char* when;
        Vector3 start;
        int unloadedBeforeKill;  // -1: killed while still driving
        int kills;
    };
    // Kills are the eight soldiers minus those already unloaded, so 3 unloaded leave 5. The truck
    // itself adds none, which the last case shows with an empty truck.
    const Case cases[] = {
        {"before arriving", {0, 0, 110}, -1, 8},
        {"after three soldiers", {0, 0, 45}, 3, 5},
        {"after unloading", {0, 0, 45}, 8, 0},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        auto& truck = w.Spawn<EnemyTruck>(EnemyType::Truck, c.start, FacingPlayer(c.start));
        if (c.unloadedBeforeKill < 0) {
            w.world.Seconds(1);
            ASSERT_FALSE(truck.Arrived()) << c.when;
        } else {
            ASSERT_TRUE(w.RunUntil([&] { return w.EnemyCount(EnemyType::Soldier) == c.unloadedBeforeKill; }, 10));
        }
        // Compares against the count before the hit, so kills from the earlier cases do not enter
        // the result.
        int kills0 = w.play().KillEnemyCount();  // one manager per test
        truck.Damage(1000);
        // Three seconds would be enough for about three more soldiers to climb out if the dead
        // truck went on unloading.
        w.world.Seconds(3);
        EXPECT_EQ(w.play().KillEnemyCount() - kills0, c.kills) << c.when;
        // The marker -1 stands for no soldiers on the field, hence the lower limit of zero.
        // Soldiers who had already left must survive the truck.
        EXPECT_EQ(w.EnemyCount(EnemyType::Soldier), std::max(0, c.unloadedBeforeKill)) << "unloading ends: " << c.when;
    }
}

}  // namespace
}  // namespace Quellfort
