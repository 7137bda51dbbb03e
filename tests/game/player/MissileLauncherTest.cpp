// The anti-aircraft launcher: preparation time, target choice nearest the view centre, and the missile's flight.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/enemies/EnemyFactory.h"
#include "game/player/AntiaircraftMissile.h"
#include "game/player/AntiaircraftMissileLauncher.h"
#include "game/player/PlayerCameraControl.h"
#include "tests/game/player/BattleRig.h"

namespace Quellfort::Testing {
namespace {

using Engine::Vector3;

// Places enemies around the player's camera, makes the launcher ready and follows the missile it
// launches. Flyer puts each enemy under the parent that the factory was given, at an offset from
// the camera. MakeReady shortens the preparation, so a test can launch right after it. Launches
// come from the FireMissile button or straight from TryLaunchMissile, whose result says whether a
// target was found.
class MissileLauncherTest : public BattleRig {
protected:
    // The player must come before the launcher in this list, since the launcher's reference is
    // taken from it.
    Player& player = CreatePlayer();
    AntiaircraftMissileLauncher& launcher = *player.antiaircraftMissileLauncher;
    Engine::GameObject& enemyParent = world.Create("enemies");
    EnemyFactory& factory = world.Create("factory").AddComponent<EnemyFactory>();

    MissileLauncherTest() { factory.enemyParent = &enemyParent.transform(); }

    // A flying enemy of the factory, `offset` from the camera.
    TestEnemy& Flyer(EnemyType kind, Vector3 offset, float hp = 140) {
        TestEnemy& enemy = CreateEnemy(player.GetCameraPosition() + offset, {4, 2, 4}, hp);
        enemy.kind = kind;
        // Passing true keeps the enemy's place in the world when its parent changes, so the offset
        // from the camera stays right.
        enemy.transform().SetParent(&enemyParent.transform(), true);
        return enemy;
    }
    // Prepares the launcher in a tenth of a second.
    void MakeReady() {
        // The short duration has to be in place when Init begins the preparation.
        launcher.baseCoolDownDuration = 0.1f;
        launcher.Init(0);
        world.Seconds(0.15f);
        ASSERT_TRUE(launcher.IsCoolDown());
    }
    std::vector<AntiaircraftMissile*> Missiles() { return world.runtime().FindObjectsOfType<AntiaircraftMissile>(); }
};

TEST_F(MissileLauncherTest, PreparationTakesTheWholeTimeShortenedByTheAbility) {
    // One level of the ability halves the 30 seconds to 15.
    launcher.Init(1);
    EXPECT_FLOAT_EQ(launcher.ActualCoolDownDuration(), 15);
    launcher.Init(0);
    EXPECT_FLOAT_EQ(launcher.ActualCoolDownDuration(), 30);
    // A ratio of 1 means that the whole preparation is still ahead.
    EXPECT_FLOAT_EQ(launcher.CoolDownRatio(), 1);
    Flyer(EnemyType::Helicopter, {0, 0, 100});
    // Half a second short of the 30, the press must do nothing, although a target is in view.
    world.Seconds(29.5f);
    PressForOneFrame({"FireMissile"});
    EXPECT_TRUE(Missiles().empty());
    world.Seconds(0.6f);
    // Taken just before the launch, to show that launching shakes the camera.
    float trauma = player.playerCameraControl->trauma();
    PressForOneFrame({"FireMissile"});
    ASSERT_EQ(Missiles().size(), 1u);
    EXPECT_GT(player.playerCameraControl->trauma(), trauma);
    // The launch starts the next preparation at once from the full 30; the tolerance covers the
    // frame that has passed.
    EXPECT_NEAR(launcher.CoolDownTimer(), 30, 0.05f);
}

TEST_F(MissileLauncherTest, ChoosesTheFlyerNearestTheViewCentreInFrontOfTheCamera) {
    MakeReady();
    Flyer(EnemyType::Plane, {30, 0, 100});                    // near the edge of the view
    Flyer(EnemyType::Plane, {0, 0, -100});                    // behind
    Flyer(EnemyType::Plane, {0, 0, 8});                       // less than 10 ahead
    Flyer(EnemyType::Soldier, {0, 0, 50});                    // in the centre, but not a flyer
    // 5 aside at a distance of 100 is about 3 degrees off the centre, against about 17 for the
    // plane at 30 aside.
    TestEnemy& helicopter = Flyer(EnemyType::Helicopter, {5, 0, 100});
    ASSERT_TRUE(launcher.TryLaunchMissile());
    ASSERT_EQ(Missiles().size(), 1u);
    EXPECT_EQ(Missiles().front()->Target(), &helicopter.gameObject());
    EXPECT_EQ(Missiles().front()->DamageValue, 200);
}

TEST_F(MissileLauncherTest, WithoutATargetNothingIsLaunchedAndThePreparationIsKept) {
    MakeReady();
    Flyer(EnemyType::Plane, {0, 0, -100});
    Flyer(EnemyType::Helicopter, {0, 0, 8});
    Flyer(EnemyType::Helicopter, {400, 0, 100});  // outside the view
    EXPECT_FALSE(launcher.TryLaunchMissile());
    EXPECT_TRUE(Missiles().empty());
    // The failed attempt costs nothing, so the launcher can fire as soon as a target appears.
    EXPECT_TRUE(launcher.IsCoolDown());
}

TEST_F(MissileLauncherTest, MissileChasesItsTargetAndDamagesIt) {
    MakeReady();
    TestEnemy& helicopter = Flyer(EnemyType::Helicopter, {10, 20, 80});
    ASSERT_TRUE(launcher.TryLaunchMissile());
    world.Seconds(0.3f);
    // The target jumps 30 sideways in mid-flight. A missile that flew to the place it was launched
    // at would miss.
    helicopter.transform().SetPosition(helicopter.transform().position() + Vector3{-30, 0, 0});  // it dodges
    world.Seconds(2);
    // The missile's 200 damage is more than the flyer's 140 hit points, so one hit is enough.
    EXPECT_TRUE(helicopter.IsDead());
    EXPECT_EQ(helicopter.deaths, 1);
    EXPECT_TRUE(Missiles().empty());
}

TEST_F(MissileLauncherTest, MissileExplodesOnSceneryOrWhenItsTargetIsGone) {
    MakeReady();
    TestEnemy& behindHill = Flyer(EnemyType::Helicopter, {0, 0, 100});
    // The block stands halfway to the target. The launch still succeeds, so the choice of target
    // does not ask for a clear line; the missile then ends on the block.
    CreateBlock(player.GetCameraPosition() + Vector3{0, 0, 50}, {30, 30, 2}, GameConfig::LAYER_MOUNTING());
    ASSERT_TRUE(launcher.TryLaunchMissile());
    world.Seconds(2);
    EXPECT_TRUE(Missiles().empty());
    EXPECT_FLOAT_EQ(behindHill.health->Hp(), 140);
    // Removed so that the second part has a single target to choose.
    Engine::DestroyImmediate(&behindHill.gameObject());

    // The first launch used up the preparation, so the launcher must be made ready again.
    MakeReady();
    // At 40 ahead this target is in front of the block, which still stands at 50, so scenery
    // cannot end this missile first.
    TestEnemy& gone = Flyer(EnemyType::Helicopter, {0, 5, 40});
    ASSERT_TRUE(launcher.TryLaunchMissile());
    world.Frame();
    ASSERT_EQ(Missiles().size(), 1u);
    Engine::DestroyImmediate(&gone.gameObject());
    world.Frames(2);
    EXPECT_TRUE(Missiles().empty());
}

}  // namespace
}  // namespace Quellfort::Testing
