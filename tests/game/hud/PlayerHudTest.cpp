// The HUD driven by the real player's position: the views it pushes and the ones that read it every frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/Health.h"
#include "game/player/GameInput.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/scenes/player/PlayerTemplates.h"
#include "game/ui/hud/AmmoView.h"
#include "game/ui/hud/Compass.h"
#include "game/ui/hud/CompassElement.h"
#include "game/ui/hud/CrosshairView.h"
#include "game/ui/hud/FeedbackFlashView.h"
#include "game/ui/hud/Minimap.h"
#include "game/ui/hud/PlayerHpBar.h"
#include "game/ui/hud/ReloadingView.h"
#include "game/ui/hud/WeaponSwitchView.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

// The scene as the battle builds it: services, dialog layers, the position at its pivot and the HUD, with the
// first frame run only once everything exists.
class PlayerHudTest : public ::testing::Test, protected FreshHudState {
protected:
    // All members exist by now, so the position can be given the HUD view, reset, and have its
    // transforms synced to physics before any frame runs. IsPlaying is set ahead of the first
    // frame so that this frame already counts as battle.
    PlayerHudTest() {
        input.input().SetScreenSize(1920, 1080);
        float h = 0, v = 0;
        GameInput::GetMoveInput(h, v);
        GameInput::AutoFire = false;
        player.Init(&view);
        player.ResetPlayer();
        Engine::Physics::SyncTransforms();
        GameManager::Instance().GamePlayService().IsPlaying = true;
        world.Frame();
    }
    // Runs while the world and the player still exist, and before the base class resets the game
    // manager.
    ~PlayerHudTest() override { GameManager::Instance().GamePlayService().IsPlaying = false; }

    // Searches the direct children of the HUD root only and returns the first match. The rectangle
    // is read at each call, so the centre fits the current screen size.
    Engine::Vector2 ButtonCentre(const std::string& name) {
        for (int i = 0; i < view.transform().childCount(); ++i) {
            Engine::GameObject& child = view.transform().GetChild(i).gameObject();
            if (child.name() == name) return child.GetComponent<Engine::RectTransform>()->ScreenRect().center();
        }
        throw std::runtime_error("no HUD button " + name);
    }
    void Tap(const std::string& name) { input.Tap(ButtonCentre(name)); }
    // The button is down for the given number of frames. One more frame follows the release so
    // that the game has seen it before the test goes on.
    void Hold(const std::string& name, int frames) {
        input.input().PointerDown(Engine::MousePointerId, ButtonCentre(name));
        world.Frames(frames);
        input.input().PointerUp(Engine::MousePointerId, ButtonCentre(name));
        world.Frame();
    }

    Engine::Testing::TestWorld world{7, 1.0f / 60};
    Engine::Testing::InputDriver input{world};
    // The physics service is added before the player and the factories are instantiated, since
    // members are built in the order of their declaration.
    Engine::PhysicsWorld& physics = world.runtime().AddService<Engine::PhysicsWorld>();
    Kiv::Common::DialogContainer& container = Engine::Instantiate(DialogContainerTemplate());
    BulletFactory& bullets = Engine::Instantiate(Scenes::BulletFactoryTemplate());
    BulletHitEffectFactory& effects = Engine::Instantiate(Scenes::BulletHitEffectFactoryTemplate());
    Player& player = Engine::Instantiate(Scenes::PlayerPositionTemplate(), Engine::Vector3{0, 15, 0},
                                         Engine::Quaternion::identity());
    GameView& view = Engine::Instantiate(Scenes::GameViewTemplate());
};

// A thumb's drag on the real HUD turns the turret by the drag's share of the area's height: 90° of yaw for a
// drag across the whole height, on any screen size. (A stretched area once read its height as 1 unit, so one
// pixel turned the turret by about 90°.)
TEST_F(PlayerHudTest, DraggingOnTheAreaTurnsTheTurretByTheDragsShareOfTheAreaHeight) {
    // The drags as shares of the height: 108 / 1080 and 72 / 720 are both 0.1, or 9° of yaw at 90°
    // for the whole height. The second row also drags -36 / 720 = -0.05 in pitch, and the third
    // goes the other way in both axes, with -0.2 and 0.05.
    const struct {
        int width, height;
        float dragX, dragY;  // pixels
    } rows[] = {{1920, 1080, 108, 0}, {1280, 720, 72, -36}, {1920, 1080, -216, 54}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        input.input().SetScreenSize(row.width, row.height);
        // A frame runs after the resize, before the drag begins on the new screen size.
        world.Frame();
        // The turret keeps its angles from one row to the next, so each row measures its turn from
        // where the last one ended.
        const float yaw = player.BodyEulerAngleY(), pitch = player.BodyEulerAngleX();
        const Engine::Vector2 from{row.width * 0.5f, row.height * 0.4f};
        input.Drag(from, from + Engine::Vector2{row.dragX, row.dragY}, 4, 3);
        world.Frame();
        // The horizontal drag is divided by the height too, not by the width, so the same distance
        // in pixels means the same share in both axes.
        EXPECT_NEAR(player.BodyEulerAngleY() - yaw, row.dragX / row.height * player.mouseControlEulerAngleYSpeed, 0.01f);
        EXPECT_NEAR(player.BodyEulerAngleX() - pitch, row.dragY / row.height * player.mouseControlEulerAngleXSpeed,
                    0.01f);
    }
}

TEST_F(PlayerHudTest, ReloadHidesTheCrosshairAndShowsItsProgressUntilItEnds) {
    Gun& gun = *player.gun;
    EXPECT_EQ(view.ammoView->currentAmmoText->text, std::to_string(gun.CurrentAmmo()));
    EXPECT_FALSE(view.reloadingView->gameObject().activeSelf());
    // The full count is kept from before the shots. It shows that firing used ammunition and, at
    // the end, that the reload brought back the same count.
    const int full = gun.CurrentAmmo();
    Hold("Fire", 30);
    ASSERT_LT(gun.CurrentAmmo(), full);
    EXPECT_EQ(view.ammoView->currentAmmoText->text, std::to_string(gun.CurrentAmmo()));

    Tap("Reload");
    ASSERT_TRUE(player.IsReloading());
    // The tap has started the reload. This frame lets the views that read the player's state catch
    // up before they are checked.
    world.Frame();
    Engine::Image& crosshair = *view.crosshairView->crosshairImage;
    EXPECT_FALSE(crosshair.enabled());
    EXPECT_TRUE(view.reloadingView->gameObject().activeSelf());
    float duration = gun.ActualReloadingDuration();
    // Half the reload time should fill half the ring. The tolerance of 0.05 leaves room for the
    // frames that have already passed since the reload began.
    world.Seconds(duration / 2);
    EXPECT_NEAR(view.reloadingView->progressImage->fillAmount(), 0.5f, 0.05f);

    while (player.IsReloading()) world.Frame();
    // Checked with no further frame: the reloading view is hidden and the ammunition text is
    // filled by the same frame that ends the reload.
    EXPECT_FALSE(view.reloadingView->gameObject().activeSelf());
    EXPECT_EQ(view.ammoView->currentAmmoText->text, std::to_string(full));
    // The crosshair is given one more frame after the reload's end before it must be back, at its
    // normal size.
    world.Frame();
    EXPECT_TRUE(crosshair.enabled());
    EXPECT_FLOAT_EQ(crosshair.rectTransform().sizeDelta.x, view.crosshairView->sizeNormal);
}

TEST_F(PlayerHudTest, SwitchingWeaponsSwapsTheWeaponObjectsAndTheAutoFireToggle) {
    WeaponSwitchView& weapons = *view.weaponSwitchView;
    EXPECT_TRUE(weapons.gunViewObjs[0]->activeSelf());
    EXPECT_FALSE(weapons.cannonViewObjs[0]->activeSelf());
    Tap("SwitchWeapon");
    ASSERT_EQ(player.WeaponType(), WeaponType::Cannon);
    EXPECT_TRUE(weapons.cannonViewObjs[0]->activeSelf());
    EXPECT_FALSE(weapons.gunViewObjs[0]->activeSelf());
    // Compared with the weapon's own flag and not with a fixed value, so the test still holds if
    // the cannon's support for auto-fire is changed.
    EXPECT_EQ(view.autoFireView->activeSelf(), player.CurrentWeapon()->supportAutoFire);
}

TEST_F(PlayerHudTest, DamageToThePositionFlashesAndLowersTheHpBar) {
    Health& health = *player.health;
    // Four fifths of the total are taken, which leaves a fill of 0.2. The flash and the bar are
    // checked before the next frame because the damage call itself has to push them; the vignette
    // is checked only after a frame.
    player.Damage(health.TotalHp() * 0.8f);
    EXPECT_TRUE(view.feedbackFlashView->flashCanvasGroup->gameObject().activeSelf());
    EXPECT_NEAR(view.playerHpBar->hpImage->fillAmount(), 0.2f, 1e-4);
    world.Frame();
    EXPECT_TRUE(view.feedbackFlashView->vignetteCanvasGroup->gameObject().activeSelf());
}

// The compass and the map are laid out only in drawn frames (as a person sees them), and at once in the first.
TEST_F(PlayerHudTest, CompassAndMapFollowThePlayerFromTheFirstDrawnFrame) {
    Engine::GameObject& enemy = world.Create("Enemy");
    // The enemy stands 100 units along +x from the camera and at its height, which is due east of
    // a position that faces along +z.
    enemy.transform().SetPosition(player.GetCameraPosition() + Engine::Vector3{100, 0, 0});
    view.compass->AddEnemy(&enemy.transform());
    view.minimap->AddEnemy(&enemy.transform());
    Engine::Transform& dot = view.minimap->EnemyElement(&enemy.transform())->transform();
    const Engine::Vector3 offset = enemy.transform().position() - player.transform().position();
    // The map shows the ground plane from above: world x becomes the dot's x and world z its y,
    // both times the map's scale. The height is dropped.
    const Engine::Vector3 dotAt{offset.x * view.minimap->MinimapScale(), offset.z * view.minimap->MinimapScale(), 0};
    float width = view.compass->GetComponent<Engine::RectTransform>()->size().x;
    EnemyCompassElement& marker = *view.compass->EnemyElement(&enemy.transform());
    Engine::Vector3 forward = player.GetCameraForward();
    // The marker's place is the angle from the view direction as a share of the strip's visible
    // angle, times its width. East is 90° from north, so on a strip that shows 180° the marker
    // lies at 90 / 180 = half the width from the centre.
    float expected = Engine::Vector3::SignedAngle({forward.x, 0, forward.z}, {1, 0, 0}, Engine::Vector3::up()) *
                     width / view.compass->visibilityAngle;
    EXPECT_GT(expected, width / 2 - 5);  // the position faces north: east is at the right end
    // The dot's goal must lie well away from the map's centre, or the two checks of the dot below
    // could not tell a laid-out dot from one left at its start.
    ASSERT_GT(dotAt.Magnitude(), 10.0f);
    world.Frame();  // nothing drawn: nothing laid out
    // The marker must still be more than a quarter of the width away from its goal, so the later
    // match can only come from the drawn frame.
    EXPECT_GT(std::fabs(marker.GetComponent<Engine::RectTransform>()->anchoredPosition().x - expected), width / 4);
    EXPECT_GT((dot.localPosition() - dotAt).Magnitude(), 10.0f);
    // From here on the frames count as drawn. A single one must bring both the marker and the dot
    // to their places, with no gliding in over several frames.
    world.runtime().SetFramesDrawn(true);
    world.Frame();
    EXPECT_NEAR(marker.GetComponent<Engine::RectTransform>()->anchoredPosition().x, expected, 0.5f);
    EXPECT_NEAR((dot.localPosition() - dotAt).Magnitude(), 0, 1e-3f);
}

}  // namespace
}  // namespace Quellfort::Testing
