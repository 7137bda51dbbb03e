// Paratroopers from the real template: the canopy's opening with its drag, landing on "Ground" (or on the
// player's position) as a foot soldier with the hit points left, the canopy's collapse where it came down, a cut
// canopy and the fall damage by height, the ones lost at sea or in the hills, and the kills of a paratrooper
// killed in the air, after landing, and of its soldier.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemySoldier.h"
#include "tests/game/enemies/AirDropTestScene.h"

namespace Quellfort {
namespace {

using Engine::Vector3;
using Testing::AirDropWorld;

// Drives paratroopers frame by frame from the drop to landing, loss or death, and judges them by
// canopy scale, drag, the soldier they generate and the kill count. A frame can destroy the
// paratrooper, so tests that wait for this hold a weak handle and stop using the reference once it
// is empty. Cases build a new world each time, but the game manager and its kill count last for
// the whole test, so where several cases can add kills the count is compared with one taken at the
// start of the case.
class ParatrooperTest : public Testing::FreshGame {};

constexpr double FrameTime = 1.0 / 60;

float CanopyScale(const EnemyAirDropSoldier& p) { return p.parachute->localScale().x; }
// Exact comparison works because opening ends at a scale of exactly 1. A torn canopy has a width
// of 0.15 and reads as not open, while one collapsing after landing keeps its width and still
// reads as open.
bool CanopyOpen(const EnemyAirDropSoldier& p) { return CanopyScale(p) == 1.0f; }

TEST_F(ParatrooperTest, CanopyOpensInOneSecondWithDragRisingFromMinToARandomMax) {
    AirDropWorld w;
    auto& p = w.Paratrooper({0, 80, 30});
    EXPECT_EQ(p.parachute->localScale(), Vector3::zero()) << "closed at first";
    EXPECT_FLOAT_EQ(p.rigidbody->drag(), 0.05f);
    const double t0 = Engine::Time::GameTimeExact();
    float maxDrag = -1;
    // Negative until the canopy is first seen fully open, so the time and drag of that frame are
    // kept and later frames do not overwrite them.
    double openedAt = -1;
    bool dragFollowsScale = true;
    for (int i = 0; i < 120; ++i) {
        w.world.Frame();
        float s = CanopyScale(p);
        EXPECT_EQ(p.parachute->localScale(), (Vector3{s, s, s}));
        // The random maximum is solved back from the drag: at scale 0.5 a drag of 0.515 gives 0.05
        // + 0.465 / 0.5 = 0.98. Up to a scale of 0.05 the division would magnify rounding errors,
        // so those frames are marked with -1 and skipped.
        if (s < 1) {
            // drag = 0.05 + s·(max − 0.05) for one max in [0.965, 0.99]
            float impliedMax = s > 0.05f ? 0.05f + (p.rigidbody->drag() - 0.05f) / s : -1;
            if (impliedMax > 0) dragFollowsScale &= impliedMax >= 0.965f - 1e-3f && impliedMax <= 0.99f + 1e-3f;
        } else if (openedAt < 0) {
            openedAt = Engine::Time::GameTimeExact() - t0;
            maxDrag = p.rigidbody->drag();
        }
    }
    EXPECT_TRUE(dragFollowsScale);
    EXPECT_NEAR(openedAt, 1.0, 2 * FrameTime);
    EXPECT_GE(maxDrag, 0.965f);
    EXPECT_LE(maxDrag, 0.99f);
    // The loop runs for 120 frames, 2 s, so this compares the drag about a second after opening
    // with the drag at the moment of opening.
    EXPECT_FLOAT_EQ(p.rigidbody->drag(), maxDrag) << "stays at the open canopy's drag";
    EXPECT_FALSE(p.Grounded());
}

TEST_F(ParatrooperTest, LandsAsASoldierWithTheHitPointsLeftThenTheCanopyCollapsesAndItIsGone) {
    AirDropWorld w;
    auto& p = w.Paratrooper({5, 30, 40});
    // Long enough for the canopy to open, and too short to reach the ground from 30 m even in free
    // fall, so the damage below is taken in the air.
    w.world.Seconds(1.5f);
    p.Damage(4);
    ASSERT_TRUE(w.RunUntil([&] { return p.IsGroundSoldierGenerated(); }, 30));
    const double landedAt = Engine::Time::GameTimeExact();
    EnemySoldier* soldier = p.GroundSoldier();
    ASSERT_NE(soldier, nullptr);
    EXPECT_FLOAT_EQ(soldier->health->TotalHp(), 10);
    EXPECT_FLOAT_EQ(soldier->health->Hp(), 6) << "damage taken in the air carries over";
    EXPECT_LT(Testing::FlatDistance(soldier->transform().position(), p.transform().position()), 0.01f);
    // The paratrooper's own body must vanish once the soldier stands in its place, or two figures
    // would be seen there. The object itself lives on for the canopy.
    for (Engine::GameObject* part : p.soldierObjs) EXPECT_FALSE(part->activeInHierarchy());
    EXPECT_EQ(w.EnemyCount(EnemyType::Soldier), 1);

    // Taken while the object is alive. After the collapse it is the one valid way to ask about the
    // paratrooper, since the reference then dangles.
    Engine::Weak<Engine::GameObject> handle(&p.gameObject());
    const Vector3 cameDown = p.transform().position();
    w.world.Seconds(0.5f);
    ASSERT_TRUE(handle);
    // Half a second into a collapse of about one second, half of the height is left.
    EXPECT_NEAR(p.parachute->localScale().y, 0.5f, 0.05f);
    EXPECT_LT((p.transform().position() - cameDown).Magnitude(), 1e-4f)
        << "the canopy collapses where it came down, not pushed by the soldier in its place";
    EXPECT_FLOAT_EQ(p.parachute->localScale().x, 1) << "keeps its width while collapsing";
    ASSERT_TRUE(w.RunUntil([&] { return !handle; }, 3));
    EXPECT_NEAR(Engine::Time::GameTimeExact() - landedAt, 0.99, 3 * FrameTime);
    // The soldier outlives the paratrooper it came from, and the paratrooper's disappearance is
    // not a kill.
    EXPECT_EQ(w.EnemyCount(EnemyType::Soldier), 1);
    EXPECT_EQ(w.play().KillEnemyCount(), 0);
}

TEST_F(ParatrooperTest, TouchingThePlayersPositionLandsButOtherObjectsDoNot) {
    struct Case {
        const char* layer;
        bool lands;
    };
    for (const Case& c : {Case{"Player", true}, Case{"Default", false}, Case{"Mounting", false}}) {
        AirDropWorld w;
        Engine::GameObject& roof = w.world.Create("Roof");
        roof.SetLayer(Engine::Layers::NameToLayer(c.layer));
        roof.AddComponent<Engine::BoxCollider>(Vector3{6, 1, 6});
        roof.transform().SetPosition({0, 5, 30});
        auto& p = w.Paratrooper({0, 15, 30});
        // The result is not asserted here, because on "Default" and "Mounting" the wait is meant
        // to run out after 5 s with no soldier.
        w.RunUntil([&] { return p.IsGroundSoldierGenerated(); }, 5);
        EXPECT_EQ(p.IsGroundSoldierGenerated(), c.lands) << c.layer;
        // The roof's top is at 5.5 m, so a height above 4 m shows that the collider held the body
        // whether or not it counted as a landing.
        EXPECT_GT(p.transform().position().y, 4.0f) << c.layer << ": rests on the roof";
    }
}

TEST_F(ParatrooperTest, ComingDownInTheSeaOrInTheHillsOutOfSightLosesItAsOneSoldierKilled) {
    struct Case {
        const char* where;
        const char* layer;
        bool ridge;  // a ridge between it and the position
        float z;     // north of the position; the walkable mesh ends 120 m out
    };
    // The third case uses the layer that normally lands a soldier. At 150 m it is past the end of
    // the walkable mesh, and being under the waves there makes it a loss.
    for (const Case& c : {Case{"the sea floor", "Default", false, 60}, Case{"the hills", "Mounting", true, 60},
                          Case{"ground under the waves off the walkable mesh", "Ground", false, 150}}) {
        AirDropWorld w;
        // With a ridge the sea is put far below, so the loss can come only from being out of
        // sight. Otherwise its surface is level with the floor's top.
        w.play().SeaLevel = c.ridge ? -50.0f : 2.0f;
        Engine::GameObject& floor = w.world.Create("Floor");
        floor.SetLayer(Engine::Layers::NameToLayer(c.layer));
        floor.AddComponent<Engine::BoxCollider>(Vector3{20, 1, 20});
        floor.transform().SetPosition({0, 1.5f, c.z});  // top 2 m up: at the sea's surface unless the sea is low
        if (c.ridge) {
            Engine::GameObject& ridge = w.world.Create("Ridge");
            ridge.SetLayer(GameConfig::LAYER_MOUNTING());
            ridge.AddComponent<Engine::BoxCollider>(Vector3{40, 30, 4});
            // The ridge fills heights 0 to 30 m at 38 to 42 m out, between the position and the
            // floor at 60 m.
            ridge.transform().SetPosition({0, 15, 40});
        }
        const int kills0 = w.play().KillEnemyCount();
        auto& p = w.Paratrooper({0, 14, c.z});
        Engine::Weak<Engine::GameObject> handle(&p.gameObject());
        EXPECT_TRUE(w.RunUntil([&] { return !handle; }, 10)) << c.where;
        // One kill for the lost paratrooper, the same as for a soldier shot, so that a wave cannot
        // wait for an enemy nobody can reach.
        EXPECT_EQ(w.play().KillEnemyCount() - kills0, 1) << c.where;
        EXPECT_EQ(w.EnemyCount(EnemyType::Soldier), 0) << c.where << ": no soldier walks out of it";
    }
}

// A body held still a few centimetres off a surface with no contact: held so above "Ground" or the position it
// has landed, under the waves it is lost, and in plain sight on anything else it stays where rounds reach it.
TEST_F(ParatrooperTest, HeldStillJustAboveASurfaceWithoutTouchingIt) {
    // Lost means the object is gone and one kill was counted, Lands means a soldier exists, and
    // Stays means neither happened before the wait ran out.
    enum class End { Lands, Lost, Stays };
    struct Case {
        const char* layer;
        float seaLevel;
        End end;
    };
    // The two "Default" cases differ in sea level alone, which shows that the water decides
    // between Lost and Stays.
    for (const Case& c : {Case{"Ground", -50, End::Lands}, Case{"Player", -50, End::Lands},
                          Case{"Default", 5, End::Lost}, Case{"Default", -50, End::Stays}}) {
        AirDropWorld w;
        w.play().SeaLevel = c.seaLevel;
        Engine::GameObject& floor = w.world.Create("Floor");
        floor.SetLayer(Engine::Layers::NameToLayer(c.layer));
        floor.AddComponent<Engine::BoxCollider>(Vector3{20, 1, 20});
        floor.transform().SetPosition({0, 1.5f, 30});  // top at 2 m
        auto& p = w.Paratrooper({0, 2.05f, 30});
        // A kinematic body is not moved by gravity, so it hangs 5 cm above the top at 2 m and
        // never touches it. Landing or loss must then be found without a collision.
        p.rigidbody->SetKinematic(true);
        Engine::Weak<Engine::GameObject> handle(&p.gameObject());
        const int kills0 = w.play().KillEnemyCount();
        // The handle is tested first, so the reference is not read after the object is destroyed.
        w.RunUntil([&] { return !handle || p.IsGroundSoldierGenerated(); }, 5);
        EXPECT_EQ(!handle, c.end == End::Lost) << c.layer << " " << c.seaLevel;
        EXPECT_EQ(w.play().KillEnemyCount() - kills0, c.end == End::Lost ? 1 : 0) << c.layer << " " << c.seaLevel;
        EXPECT_EQ(w.EnemyCount(EnemyType::Soldier), c.end == End::Lands ? 1 : 0) << c.layer << " " << c.seaLevel;
    }
}

TEST_F(ParatrooperTest, FallDamageRule) {
    struct Case {
        float height;
        bool damaged;
        float damage;
    };
    // Between 3 m and 8 m the damage grows evenly from nothing to the total: 5.5 m gives (5.5 - 3)
    // / 5 = 0.5, so 50 of 100. At 3 m or less there is none, and above 8 m it stays at the total.
    for (const Case& c : {Case{0, false, 0}, Case{3, false, 0}, Case{4, true, 20}, Case{5.5f, true, 50},
                          Case{7.9f, true, 98}, Case{8, true, 100}, Case{40, true, 100}}) {
        // Starting at -1 shows that the result is written as 0 even when the function returns
        // false.
        float damage = -1;
        EXPECT_EQ(EnemyAirDropSoldier::TryGetFallDamage(c.height, 100, damage), c.damaged) << c.height;
        EXPECT_NEAR(damage, c.damage, 1e-3f) << c.height;
    }
}

TEST_F(ParatrooperTest, CutCanopyFallsFreelyAndTheSoldierTakesDamageByTheHeightOfTheFall) {
    struct Case {
        float releaseHeight;  // metres above the ground when the canopy is cut
        float expectedHp;     // of the landed soldier (total 10)
    };
    for (const Case& c : {Case{2, 10}, Case{5.5f, 5}, Case{12, 0}}) {
        AirDropWorld w;
        auto& p = w.Paratrooper({-5, 40, 50});
        // Both conditions are needed: a canopy cut while opening tears later, and the fall would
        // then start from another height.
        ASSERT_TRUE(w.RunUntil([&] { return CanopyOpen(p) && p.transform().position().y <= c.releaseHeight; }, 30));
        p.DestroyParachute();
        // The tear shows after one frame, so the height of the fall is measured from there.
        w.world.Frame();
        const float fallStart = p.transform().position().y;
        EXPECT_EQ(p.parachute->localScale(), (Vector3{0.15f, 1, 0.15f})) << c.releaseHeight;
        EXPECT_FLOAT_EQ(p.rigidbody->drag(), 0.05f) << "free fall";
        ASSERT_TRUE(w.RunUntil([&] { return p.IsGroundSoldierGenerated(); }, 10));
        float expected = 0;
        EnemyAirDropSoldier::TryGetFallDamage(fallStart - p.transform().position().y, 10, expected);
        // Checks the setup before the game's result: frames make the height inexact, and rounding
        // absorbs that. A fall of 5.4 m gives 2.4 / 5 * 10 = 4.8, rounded to 5, which leaves 5 of
        // 10.
        EXPECT_FLOAT_EQ(10 - std::nearbyint(expected), c.expectedHp) << c.releaseHeight;
        EnemySoldier* soldier = p.GroundSoldier();
        ASSERT_NE(soldier, nullptr);
        EXPECT_FLOAT_EQ(soldier->health->Hp(), c.expectedHp) << c.releaseHeight;
        // Only the 12 m fall gets here. The two cases before it leave the soldier alive, so a
        // count of 1 is this soldier's.
        if (c.expectedHp == 0) {
            EXPECT_TRUE(soldier->IsDead());
            EXPECT_EQ(soldier->animator->GetInteger("DeathNum"), 2) << "the fall's death animation";
            EXPECT_EQ(w.play().KillEnemyCount(), 1) << "the soldier's kill";
        }
    }
}

TEST_F(ParatrooperTest, CanopyCutWhileOpeningFinishesOpeningThenTears) {
    AirDropWorld w;
    auto& p = w.Paratrooper({0, 80, 30});
    // The cut comes at about 0.3 s, the next look at 0.6 s and the last at 1.05 s, just after the
    // one second that opening takes.
    w.world.Seconds(0.3f);
    p.DestroyParachute();
    w.world.Seconds(0.3f);
    float s = CanopyScale(p);
    // More than half open at 0.6 s, so the scale went on growing after the cut at about 0.3.
    EXPECT_GT(s, 0.5f);
    EXPECT_LT(s, 1.0f);
    EXPECT_EQ(p.parachute->localScale(), (Vector3{s, s, s})) << "still opening";
    w.world.Seconds(0.45f);
    EXPECT_EQ(p.parachute->localScale(), (Vector3{0.15f, 1, 0.15f}));
    EXPECT_FLOAT_EQ(p.rigidbody->drag(), 0.05f);
}

TEST_F(ParatrooperTest, KillsInTheAirCountOnceAndAfterLandingBelongToTheSoldier) {
    {
        AirDropWorld w;
        auto& p = w.Paratrooper({0, 60, 30});
        w.world.Seconds(2);
        Engine::Weak<Engine::GameObject> handle(&p.gameObject());
        p.Damage(100);
        // The kill is counted inside Damage, before a frame runs; the object goes with the next
        // frame.
        EXPECT_EQ(w.play().KillEnemyCount(), 1) << "killed in the air";
        w.world.Frame();
        EXPECT_FALSE(handle) << "gone at once";
        EXPECT_EQ(w.EnemyCount(EnemyType::Soldier), 0);
    }
    {
        AirDropWorld w;
        const int kills0 = w.play().KillEnemyCount();  // the game manager lives for the whole test
        auto& p = w.Paratrooper({0, 12, 30});
        ASSERT_TRUE(w.RunUntil([&] { return p.IsGroundSoldierGenerated(); }, 10));
        p.Damage(100);
        EXPECT_EQ(w.play().KillEnemyCount() - kills0, 0) << "the landed paratrooper's body counts nothing";
        EnemySoldier* soldier = p.GroundSoldier();
        ASSERT_NE(soldier, nullptr);
        // Damage to the body left behind is not passed on to the soldier, which has its own hit
        // points.
        EXPECT_FALSE(soldier->IsDead());
        soldier->Damage(100);
        EXPECT_EQ(w.play().KillEnemyCount() - kills0, 1) << "the soldier's kill";
    }
}

}  // namespace
}  // namespace Quellfort
