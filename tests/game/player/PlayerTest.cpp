// The player's position: aiming limits, the weapon-switch frame, reload presses, auto-fire, the crosshair test,
// damage with the shield and the armour bonus.
#include <gtest/gtest.h>

#include <functional>

#include "engine/math/Quaternion.h"
#include "game/enemies/Health.h"
#include "game/enemies/EnemyFactory.h"
#include "game/player/AntiaircraftMissile.h"
#include "game/player/AntiaircraftMissileLauncher.h"
#include "game/player/PlayerBuffControl.h"
#include "engine/ui/Text.h"
#include "game/progression/AbilityService.h"
#include "game/ui/hud/AmmoView.h"
#include "game/ui/hud/GameView.h"
#include "tests/game/player/BattleRig.h"

namespace Quellfort::Testing {
namespace {

using Engine::Vector3;

// Runs the player inside the battle rig, feeding it drags and button presses and reading its
// angles, ammunition, crosshair flag and hit points. Aiming and the crosshair are tables of cases,
// each run in a fresh fixture. The other tests press buttons for one frame at a time, because the
// order in which the player handles input within a frame is part of what they check. Waits let
// reloads, cool-downs and shields run out between presses.
struct AimCase {
    const char* name;
    Engine::Vector2 drag;  // in heights of the drag area
    bool telescope;
    float pitch;
    float yaw;
};

class PlayerAiming : public BattleRig, public ::testing::WithParamInterface<AimCase> {};

TEST_P(PlayerAiming, DragTurnsTheBodyWithinThePitchLimitsAndUnwrappedYaw) {
    const AimCase& c = GetParam();
    Player& player = CreatePlayer();
    Play().Telescope = c.telescope;
    // The drag goes straight into the offset that the aiming area would fill, so no screen or
    // finger is needed.
    GameInput::AddTouchMoveOffset(c.drag);
    world.Frame();
    // The target angles change in full within the first frame, while the body itself turns toward
    // them over the next ones.
    EXPECT_NEAR(player.BodyEulerAngleX(), c.pitch, 1e-3f);
    EXPECT_NEAR(player.BodyEulerAngleY(), c.yaw, 1e-3f);
    world.Seconds(2);  // the body follows its target smoothly
    // Comparing rotations and not angles lets a yaw of 450 match a body that stands at 90.
    float off = Engine::Quaternion::Angle(player.GetBodyLocalRotation(), Engine::Quaternion::Euler(c.pitch, c.yaw, 0));
    EXPECT_LT(off, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerAiming,
    ::testing::Values(AimCase{"FarUpStopsAtMinus60", {0, 10}, false, -60, 0},
                      AimCase{"FarDownStopsAt36", {0, -10}, false, 36, 0},
                      AimCase{"YawPast360IsNotWrapped", {5, 0}, false, 0, 450},
                      AimCase{"PlainDrag", {0.3f, 0.3f}, false, -18, 27},
                      AimCase{"TelescopeTurnsOneThird", {0.3f, 0.3f}, true, -6, 9}),
    [](const auto& info) { return std::string(info.param.name); });

class PlayerTest : public BattleRig {};

TEST_F(PlayerTest, NothingButTheSwitchHappensInTheSwitchFrame) {
    Player& player = CreatePlayer();
    AntiaircraftMissileLauncher& launcher = *player.antiaircraftMissileLauncher;
    // The launcher is made ready early, so that a missing missile in the switch frame cannot be
    // put down to its preparation.
    launcher.baseCoolDownDuration = 0.1f;
    launcher.Init(0);
    Engine::GameObject& enemies = world.Create("enemies");
    world.Create("factory").AddComponent<EnemyFactory>().enemyParent = &enemies.transform();
    TestEnemy& helicopter = CreateEnemy(CameraPoint() + Vector3{0, 0, 40}, {4, 4, 4}, 1000);
    helicopter.kind = EnemyType::Helicopter;
    helicopter.transform().SetParent(&enemies.transform(), true);
    // The cannon one round short, then back to the gun; the crosshair flag is cleared without an enemy in view.
    PressForOneFrame({"SwitchWeapon"});
    // Leaves the cannon one round short. With a full magazine a reload press would be ignored
    // anyway and would prove nothing.
    PressForOneFrame({"Fire"});
    ASSERT_EQ(player.cannon->CurrentAmmo(), player.cannon->ActualTotalAmmo() - 1);
    PressForOneFrame({"SwitchWeapon"});
    // With the helicopter hidden the crosshair flag turns false. It is shown again just before the
    // switch, so a crosshair test in that frame would find it and set the flag.
    helicopter.gameObject().SetActive(false);
    Engine::Physics::SyncTransforms();
    world.Seconds(1.5f);
    ASSERT_FALSE(player.IsPointingAtEnemy());
    helicopter.gameObject().SetActive(true);
    Engine::Physics::SyncTransforms();
    int switched = 0;
    player.WeaponSwitched.Add([&] { ++switched; });
    // Shells already in flight are counted first, so the check below sees new ones only.
    std::size_t shells = LiveCount<PlayerCannonBulletV2>();

    // All four buttons go down in the same frame, and each of the other three could act if the
    // switch did not end the frame's work.
    PressForOneFrame({"SwitchWeapon", "Fire", "Reload", "FireMissile"});
    EXPECT_EQ(player.WeaponType(), WeaponType::Cannon);
    EXPECT_EQ(switched, 1);
    EXPECT_FALSE(player.gun->gameObject().activeSelf());
    EXPECT_TRUE(player.cannon->gameObject().activeSelf());
    EXPECT_FALSE(player.IsPointingAtEnemy());
    EXPECT_FALSE(player.IsReloading());
    // Neither a shot nor a reload: both would have changed the count.
    EXPECT_EQ(player.cannon->CurrentAmmo(), player.cannon->ActualTotalAmmo() - 1);
    EXPECT_EQ(LiveCount<PlayerCannonBulletV2>(), shells);
    EXPECT_TRUE(world.runtime().FindObjectsOfType<AntiaircraftMissile>().empty());

    world.Seconds(1.3f);  // the cannon's cool-down stood still while the gun was active
    // In a later frame the same presses work, which shows that the switch frame alone held them
    // back.
    PressForOneFrame({"Fire", "FireMissile"});
    EXPECT_TRUE(player.IsPointingAtEnemy());
    EXPECT_EQ(player.cannon->CurrentAmmo(), player.cannon->ActualTotalAmmo() - 2);
    EXPECT_EQ(world.runtime().FindObjectsOfType<AntiaircraftMissile>().size(), 1u);
}

TEST_F(PlayerTest, HudFollowsTheActiveWeapon) {
    // The view is built first, since the player receives it on creation and fills in the
    // ammunition texts.
    Engine::GameObject& hud = world.Create("hud");
    auto& ammo = world.Create("ammo", &hud.transform()).AddComponent<AmmoView>();
    ammo.currentAmmoText = &world.Create("current", &ammo.transform()).AddComponent<Engine::Text>();
    ammo.totalAmmoText = &world.Create("total", &ammo.transform()).AddComponent<Engine::Text>();
    Engine::GameObject& autoFire = world.Create("autoFire", &hud.transform());
    auto& view = hud.AddComponent<GameView>();
    view.ammoView = &ammo;
    view.autoFireView = Engine::Weak<Engine::GameObject>(autoFire);

    Player& player = CreatePlayer(&view);
    EXPECT_EQ(ammo.currentAmmoText->text, "60");
    EXPECT_EQ(ammo.totalAmmoText->text, "60");
    EXPECT_TRUE(autoFire.activeSelf());
    PressForOneFrame({"Fire"});
    EXPECT_EQ(ammo.currentAmmoText->text, "59");
    PressForOneFrame({"SwitchWeapon"});
    EXPECT_EQ(ammo.currentAmmoText->text, "8");
    EXPECT_EQ(ammo.totalAmmoText->text, "8");
    EXPECT_FALSE(autoFire.activeSelf()) << "the cannon has no auto-fire";
    PressForOneFrame({"SwitchWeapon"});
    // Each weapon keeps its own magazine, so the gun returns with the 59 rounds it had.
    EXPECT_EQ(ammo.currentAmmoText->text, "59");
    EXPECT_TRUE(autoFire.activeSelf());
    EXPECT_EQ(player.WeaponType(), WeaponType::Gun);
}

TEST_F(PlayerTest, ReloadPressNeedsAMissingRoundAndThenEmptiesTheMagazine) {
    Player& player = CreatePlayer();
    Gun& gun = *player.gun;
    // The magazine is full, so the press is ignored.
    PressForOneFrame({"Reload"});
    EXPECT_FALSE(player.IsReloading());
    EXPECT_EQ(gun.CurrentAmmo(), 60);

    PressForOneFrame({"Fire"});
    EXPECT_EQ(gun.CurrentAmmo(), 59);
    PressForOneFrame({"Reload"});
    EXPECT_TRUE(player.IsReloading());
    // The 59 rounds left are dropped when the reload starts, and the full 60 come back at its end.
    // Reloading early therefore leaves the gun empty for the whole wait.
    EXPECT_EQ(gun.CurrentAmmo(), 0);
    PressForOneFrame({"Fire"});  // no shot while reloading
    EXPECT_EQ(gun.CurrentAmmo(), 0);
    world.Seconds(3.05f);
    EXPECT_FALSE(player.IsReloading());
    EXPECT_EQ(gun.CurrentAmmo(), 60);
}

TEST_F(PlayerTest, AutoFireShootsOnlyWithASupportingWeaponOnALivingEnemy) {
    Player& player = CreatePlayer();
    // On the aim line and with hit points to spare, so the enemy outlives the shots of this test.
    TestEnemy& enemy = CreateEnemy(CameraPoint() + Vector3{0, 0, 40}, {4, 4, 4}, 1000);
    Engine::Physics::SyncTransforms();
    world.Frames(3);
    EXPECT_EQ(player.gun->CurrentAmmo(), 60) << "auto-fire is off";

    GameInput::AutoFire = true;
    world.Frames(3);
    EXPECT_LT(player.gun->CurrentAmmo(), 60);

    PressForOneFrame({"SwitchWeapon"});
    // Two seconds give the cannon ample time for a shot, if auto-fire applied to it.
    world.Seconds(2);
    EXPECT_EQ(player.cannon->CurrentAmmo(), player.cannon->ActualTotalAmmo()) << "the cannon never fires by itself";

    PressForOneFrame({"SwitchWeapon"});
    // Zero hit points make the enemy dead while its collider stays in place, so this tests the
    // health check and not an empty view.
    enemy.health->Init(0);  // dead: the crosshair no longer counts it
    // Taken after the switch back to the gun, since earlier auto-fire has already used some
    // rounds.
    int ammo = player.gun->CurrentAmmo();
    world.Seconds(1);
    EXPECT_EQ(player.gun->CurrentAmmo(), ammo);
}

// The table names the scene, a function that builds it and the expected flag. The function takes
// the base rig because the fixture with the helpers is declared further down.
struct CrosshairCase {
    const char* name;
    std::function<void(BattleRig&)> build;
    bool pointing;
};

// The helpers are public so that the functions in the case table can call them from outside. Those
// functions cast the rig down to this class, which holds because the test passes its own fixture.
class PlayerCrosshair : public BattleRig, public ::testing::WithParamInterface<CrosshairCase> {
public:
    TestEnemy& Enemy(Vector3 offset, float hp) { return CreateEnemy(CameraPoint() + offset, {2, 2, 2}, hp); }
    void Mountain(Vector3 offset) { CreateBlock(CameraPoint() + offset, {20, 20, 2}, GameConfig::LAYER_MOUNTING()); }
    void Parachute(Vector3 offset) {
        // The trooper hangs 40 below its parachute, far outside the sweep of radius 3, so the
        // parachute is all that the crosshair can meet.
        CreateParatrooper(CameraPoint() + offset + Vector3{0, -40, 0}, CameraPoint() + offset);
    }
};

TEST_P(PlayerCrosshair, RadiusThreeSweepThroughCoverParachutesAndDeadEnemies) {
    Player& player = CreatePlayer();
    GetParam().build(*this);
    // The scene is built after the player, and its colliders must be known to physics before the
    // one frame that sets the flag.
    Engine::Physics::SyncTransforms();
    world.Frame();
    EXPECT_EQ(player.IsPointingAtEnemy(), GetParam().pointing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCrosshair,
    ::testing::Values(
        CrosshairCase{"Nothing", [](BattleRig&) {}, false},
        CrosshairCase{"LivingEnemy", [](BattleRig& r) { static_cast<PlayerCrosshair&>(r).Enemy({0, 0, 50}, 10); },
                      true},
        CrosshairCase{"MountainInFrontHidesEnemy",
                      [](BattleRig& r) {
                          // The mountain at 30 stands before the enemy at 50 and ends the search,
                          // so cover hides what is behind it.
                          auto& s = static_cast<PlayerCrosshair&>(r);
                          s.Enemy({0, 0, 50}, 10);
                          s.Mountain({0, 0, 30});
                      },
                      false},
        CrosshairCase{"EnemyInFrontOfMountain",
                      [](BattleRig& r) {
                          // The same mountain with the enemy moved up to 20: the nearer enemy is
                          // met first.
                          auto& s = static_cast<PlayerCrosshair&>(r);
                          s.Enemy({0, 0, 20}, 10);
                          s.Mountain({0, 0, 30});
                      },
                      true},
        CrosshairCase{"DeadEnemyInFrontOfLivingOne",
                      [](BattleRig& r) {
                          // A dead enemy does not end the search as a mountain does; the sweep
                          // goes on to the living one behind it.
                          auto& s = static_cast<PlayerCrosshair&>(r);
                          s.Enemy({0, 0, 20}, 0);
                          s.Enemy({0, 0, 50}, 10);
                      },
                      true},
        CrosshairCase{"OnlyADeadEnemy", [](BattleRig& r) { static_cast<PlayerCrosshair&>(r).Enemy({0, 0, 20}, 0); },
                      false},
        CrosshairCase{"OnlyAParachute",
                      [](BattleRig& r) { static_cast<PlayerCrosshair&>(r).Parachute({0, 0, 30}); }, true},
        // The box's near side 2.9 beside the aim line still touches the radius-3 sweep; 3.1 does not.
        CrosshairCase{"EnemyTwoPointNineBeside",
                      [](BattleRig& r) { static_cast<PlayerCrosshair&>(r).Enemy({3.9f, 0, 50}, 10); }, true},
        CrosshairCase{"EnemyThreePointOneBeside",
                      [](BattleRig& r) { static_cast<PlayerCrosshair&>(r).Enemy({4.1f, 0, 50}, 10); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, ShieldIgnoresDamage) {
    Player& player = CreatePlayer();
    player.Damage(20);
    EXPECT_FLOAT_EQ(player.health->Hp(), 480);
    player.playerBuffControl->AddShieldBuff(8);
    player.Damage(20);
    // The shielded hit is dropped whole, not reduced: the hit points stay at 480.
    EXPECT_FLOAT_EQ(player.health->Hp(), 480);
    // Just past the shield's 8 seconds, so the next hit counts again and takes 20.
    world.Seconds(8.1f);
    player.Damage(20);
    EXPECT_FLOAT_EQ(player.health->Hp(), 460);
}

TEST_F(PlayerTest, ResetGivesFullArmouredHitPointsAndFullWeapons) {
    struct Case {
        float baseTotalHp;
        int armorLevel;
        float totalHp;
    };
    Player& player = CreatePlayer();
    auto& abilities = game().AbilityService();
    int level = 0;
    // Each armour level adds 4 percent: 500 becomes 520 at level 1 and 1000 at level 25. The total
    // is rounded, with halves going to the even number, so 2.5 becomes 2.
    for (Case c : {Case{2.5f, 0, 2}, Case{500, 1, 520}, Case{500, 25, 1000}}) {
        // Levels carry over from case to case and can only be raised here, so the cases must stand
        // in rising order of armour.
        while (level < c.armorLevel) {
            ASSERT_TRUE(abilities.Strengthen(abilities.AbilityArmor()));
            ++level;
        }
        // The base is set before the reset, which works out the new total from it and the armour
        // level.
        player.baseTotalHp = c.baseTotalHp;
        player.ResetPlayer();
        EXPECT_FLOAT_EQ(player.health->TotalHp(), c.totalHp) << "armour level " << c.armorLevel;
        EXPECT_FLOAT_EQ(player.health->Hp(), c.totalHp);
    }
    // A spent round and a running shield give the reset something to undo.
    PressForOneFrame({"Fire"});
    player.playerBuffControl->AddShieldBuff(8);
    player.ResetPlayer();
    EXPECT_EQ(player.gun->CurrentAmmo(), 60);
    EXPECT_FALSE(player.playerBuffControl->HasBuff(BuffType::Shield));
}

TEST_F(PlayerTest, NothingHappensWhilePlayIsOff) {
    Player& player = CreatePlayer();
    Play().IsPlaying = false;
    // With play on, this drag would turn the pitch to -30, so an angle of 0 shows that the input
    // was not applied.
    GameInput::AddTouchMoveOffset({0, 0.5f});
    PressForOneFrame({"Fire"});
    EXPECT_EQ(player.gun->CurrentAmmo(), 60);
    EXPECT_FLOAT_EQ(player.BodyEulerAngleX(), 0);
}

}  // namespace
}  // namespace Quellfort::Testing
