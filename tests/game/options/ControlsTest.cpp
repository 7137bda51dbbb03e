// The player's control options on the real battle HUD with the real position: aim sensitivity and inverted aim on
// a drag, mouse-look and the gamepad through the same aim path, key bindings from the settings, the left-handed
// layout, and a settings file with garbage in it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/VirtualButton.h"
#include "game/menu/options/LeftHandedLayout.h"
#include "game/player/GameInput.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/progression/ControlOptions.h"
#include "game/progression/GameSettings.h"
#include "game/scenes/player/PlayerTemplates.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

using Engine::Vector2;
Engine::Settings& S() { return Engine::Settings::Global(); }

// Settings first (the HUD reads the layout from them when it is built), then the scene as the battle has it.
struct WithSettings : FreshHudState {
    explicit WithSettings(bool leftHanded) {
        DefineGameSettings();
        S().ResetToDefaults();
        S().SetBool(OptionKeys::LeftHandedLayout, leftHanded);
    }
};

class ControlsTest : public ::testing::Test, protected WithSettings {
protected:
    explicit ControlsTest(bool leftHanded = false) : WithSettings(leftHanded) {
        input.input().SetScreenSize(1920, 1080);
        ApplyBindings(input.input());
        float h = 0, v = 0;
        GameInput::GetMoveInput(h, v);
        GameInput::AutoFire = false;
        player.Init(&view);
        player.ResetPlayer();
        Engine::Physics::SyncTransforms();
        GameManager::Instance().GamePlayService().IsPlaying = true;
        world.Frame();
    }
    ~ControlsTest() override {
        GameManager::Instance().GamePlayService().IsPlaying = false;
        GameInput::AutoFire = true;
    }

    // Runs frames until the body has caught up with its target rotation.
    void Settle() { world.Frames(120); }
    float Yaw() { return player.BodyEulerAngleY(); }
    float Pitch() { return player.BodyEulerAngleX(); }

    Engine::Testing::TestWorld world{7, 1.0f / 60};
    Engine::Testing::InputDriver input{world};
    Engine::PhysicsWorld& physics = world.runtime().AddService<Engine::PhysicsWorld>();
    Kiv::Common::DialogContainer& container = Engine::Instantiate(DialogContainerTemplate());
    BulletFactory& bullets = Engine::Instantiate(Scenes::BulletFactoryTemplate());
    BulletHitEffectFactory& effects = Engine::Instantiate(Scenes::BulletHitEffectFactoryTemplate());
    Player& player = Engine::Instantiate(Scenes::PlayerPositionTemplate(), Engine::Vector3{0, 15, 0},
                                         Engine::Quaternion::identity());
    GameView& view = Engine::Instantiate(Scenes::GameViewTemplate());
};

// The same drag turns the turret sensitivity times as far; inverted, a drag up looks down.
TEST_F(ControlsTest, SensitivityAndInvertedAimApplyToARealDragOnTheHud) {
    const struct {
        float sensitivity;
        bool invert;
        float dragX, dragY;  // pixels on the 1080-pixel-high screen
    } rows[] = {{1.0f, false, 108, 54}, {0.25f, false, 216, -108}, {4.0f, false, 54, 27}, {2.0f, true, -108, 54}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.sensitivity << (row.invert ? " inverted" : ""));
        S().SetFloat(OptionKeys::AimSensitivity, row.sensitivity);
        S().SetBool(OptionKeys::InvertVerticalAim, row.invert);
        const float yaw = Yaw(), pitch = Pitch();
        const Vector2 from{960, 430};
        input.Drag(from, from + Vector2{row.dragX, row.dragY}, 4, 3);
        world.Frame();
        const float sign = row.invert ? -1.0f : 1.0f;
        EXPECT_NEAR(Yaw() - yaw, row.dragX / 1080 * player.mouseControlEulerAngleYSpeed * row.sensitivity, 0.01f);
        EXPECT_NEAR(Pitch() - pitch, sign * row.dragY / 1080 * player.mouseControlEulerAngleXSpeed * row.sensitivity,
                    0.01f);
    }
}

// Mouse-look, switched on by its key: the captured mouse's motion turns the turret as a drag of the same length
// would, sensitivity included; the back key ends it (and opens the pause, as it does in a battle).
TEST_F(ControlsTest, MouseLookTurnsLikeADragOfTheSameLengthAndTheBackKeyEndsIt) {
    S().SetFloat(OptionKeys::AimSensitivity, 2.0f);
    input.PressKey(Engine::Key::M);
    ASSERT_TRUE(input.input().wantsMouseLook());
    const float yaw = Yaw(), pitch = Pitch();
    input.input().MouseLookMoved({54, 0});
    input.input().MouseLookMoved({54, -27});
    world.Frame();
    EXPECT_NEAR(Yaw() - yaw, 108.0f / 1080 * player.mouseControlEulerAngleYSpeed * 2, 0.01f);
    EXPECT_NEAR(Pitch() - pitch, -27.0f / 1080 * player.mouseControlEulerAngleXSpeed * 2, 0.01f);

    const int ammo = player.gun->CurrentAmmo();
    input.input().KeyDown(Engine::Key::MouseLeft);  // the left button fires in mouse-look
    world.Frames(30);
    input.input().KeyUp(Engine::Key::MouseLeft);
    world.Frame();
    EXPECT_LT(player.gun->CurrentAmmo(), ammo);

    input.PressKey(Engine::Key::Escape);
    EXPECT_FALSE(input.input().wantsMouseLook());
    input.input().MouseLookMoved({500, 0});
    world.Frame();
    EXPECT_NEAR(Yaw() - yaw, 108.0f / 1080 * player.mouseControlEulerAngleYSpeed * 2, 0.01f);
}

// The right stick turns the turret, faster the longer it is held over; a paused battle gathers no turn. The
// triggers and buttons press the battle's named buttons.
TEST_F(ControlsTest, TheGamepadAimsWithAccelerationAndItsTriggersAndButtonsFireReloadAndSwitch) {
    auto& pad = input.input();
    pad.GamepadConnected(0);
    const float start = Yaw();
    pad.GamepadAxisMoved(Engine::GamepadAxis::RightX, 1.0f);
    world.Seconds(0.25f);
    const float firstQuarter = Yaw() - start;
    world.Seconds(0.5f);
    const float mid = Yaw();
    world.Seconds(0.25f);
    const float lastQuarter = Yaw() - mid;
    EXPECT_GT(firstQuarter, 0);
    EXPECT_GT(lastQuarter, 1.5f * firstQuarter) << "held over, the turn speeds up";
    pad.GamepadAxisMoved(Engine::GamepadAxis::RightX, 0.1f);  // inside the dead zone
    Settle();
    const float rest = Yaw();
    world.Seconds(0.5f);
    EXPECT_NEAR(Yaw(), rest, 1e-4f);
    // Held while the battle is not being played: nothing gathers for later.
    GameManager::Instance().GamePlayService().IsPlaying = false;
    pad.GamepadAxisMoved(Engine::GamepadAxis::RightX, 1.0f);
    world.Seconds(0.5f);
    pad.GamepadAxisMoved(Engine::GamepadAxis::RightX, 0.0f);
    GameManager::Instance().GamePlayService().IsPlaying = true;
    Settle();
    EXPECT_NEAR(Yaw(), rest, 1e-4f);

    S().SetBool(OptionKeys::InvertVerticalAim, true);  // the stick goes through the aim options too
    const float pitch = Pitch();
    pad.GamepadAxisMoved(Engine::GamepadAxis::RightY, 1.0f);  // pushed up
    world.Seconds(0.2f);
    pad.GamepadAxisMoved(Engine::GamepadAxis::RightY, 0.0f);
    Settle();
    // Not inverted, pushing up turns the pitch as a drag up does (the sign of the pitch speed).
    EXPECT_LT((Pitch() - pitch) * player.mouseControlEulerAngleXSpeed, -0.5f) << "inverted: pushing up looks down";

    const int ammo = player.gun->CurrentAmmo();
    pad.GamepadAxisMoved(Engine::GamepadAxis::RightTrigger, 1.0f);
    world.Frames(30);
    pad.GamepadAxisMoved(Engine::GamepadAxis::RightTrigger, 0.0f);
    world.Frame();
    EXPECT_LT(player.gun->CurrentAmmo(), ammo);
    pad.GamepadButtonDown(Engine::GamepadButton::X);
    pad.GamepadButtonUp(Engine::GamepadButton::X);
    world.Frame();
    EXPECT_TRUE(player.IsReloading());
    const auto weapon = player.WeaponType();
    pad.GamepadButtonDown(Engine::GamepadButton::Y);
    pad.GamepadButtonUp(Engine::GamepadButton::Y);
    world.Frame();
    EXPECT_NE(player.WeaponType(), weapon);
}

// Keys come from the settings: a rebound key fires, the old one no longer does, and Tab still switches.
TEST_F(ControlsTest, KeyBindingsComeFromTheSettings) {
    RebindAction(BindableActions()[0], Engine::Key::G);  // fire on G
    EXPECT_EQ(S().GetString("keyFire"), "G");
    ApplyBindings(input.input());
    const int ammo = player.gun->CurrentAmmo();
    input.HoldKey(Engine::Key::Space, 30);
    EXPECT_EQ(player.gun->CurrentAmmo(), ammo);
    input.HoldKey(Engine::Key::G, 30);
    EXPECT_LT(player.gun->CurrentAmmo(), ammo);

    RebindAction(BindableActions()[2], Engine::Key::Tab);  // reload takes Tab from switching, Q stays
    EXPECT_EQ(S().GetString("keySwitchWeapon"), "Q");
    EXPECT_EQ(DescribeKeys(BoundKeys(BindableActions()[5])), "Esc / P");
}

// Every control of the battle, normal or mirrored: inside the screen, and the top-most thing under its centre.
std::vector<std::pair<std::string, Engine::Rect>> ControlsOnScreen(GameView& view, Engine::EventSystem& events) {
    std::vector<std::pair<std::string, Engine::Rect>> found;
    auto visit = [&](Engine::Component& control) {
        if (!control.IsActiveAndEnabled()) return;
        Engine::Transform* t = &control.transform();
        while (t && t != &view.transform()) t = t->parent();
        if (!t) return;  // not the HUD's
        found.emplace_back(control.gameObject().name(),
                           control.GetComponent<Engine::RectTransform>()->ScreenRect());
        const Engine::Rect r = found.back().second;
        EXPECT_GE(r.x, 0) << control.gameObject().name();
        EXPECT_GE(r.y, 0) << control.gameObject().name();
        EXPECT_LE(r.x + r.width, 1920) << control.gameObject().name();
        EXPECT_LE(r.y + r.height, 1080) << control.gameObject().name();
        Engine::GameObject* top = events.ObjectUnder(r.center());
        bool hit = false;
        for (Engine::Transform* p = top ? &top->transform() : nullptr; p; p = p->parent())
            if (p == &control.transform()) hit = true;
        EXPECT_TRUE(hit) << control.gameObject().name() << " is covered by " << (top ? top->name() : "nothing");
    };
    for (auto* b : Engine::Runtime::Current().FindObjectsOfType<Engine::Button>()) visit(*b);
    for (auto* b : Engine::Runtime::Current().FindObjectsOfType<Engine::VirtualButton>()) visit(*b);
    return found;
}

class LeftHandedTest : public ControlsTest {
protected:
    LeftHandedTest() : ControlsTest(true) {}
};

TEST_F(LeftHandedTest, TheMirroredLayoutKeepsEveryButtonOnScreenHitTestableAndOnTheOtherSide) {
    const auto mirrored = ControlsOnScreen(view, input.events());
    ASSERT_GE(mirrored.size(), 5u);
    // The same HUD as built for a right-handed player, in a second world of the same size.
    S().SetBool(OptionKeys::LeftHandedLayout, false);
    auto* layout = view.GetComponent<Menu::LeftHandedLayout>();
    ASSERT_NE(layout, nullptr);
    layout->Apply(false);
    world.Frame();
    const auto normal = ControlsOnScreen(view, input.events());
    ASSERT_EQ(normal.size(), mirrored.size());
    for (std::size_t i = 0; i < normal.size(); ++i) {
        SCOPED_TRACE(normal[i].first);
        EXPECT_NEAR(mirrored[i].second.center().x, 1920 - normal[i].second.center().x, 0.5f);
        EXPECT_NEAR(mirrored[i].second.center().y, normal[i].second.center().y, 0.5f);
    }
    // Fire is pressed where it now is: under the left thumb.
    Engine::Rect fire{};
    for (const auto& [name, rect] : mirrored)
        if (name == "Fire") fire = rect;
    ASSERT_LT(fire.center().x, 960);
    layout->Apply(true);
    world.Frame();
    const int ammo = player.gun->CurrentAmmo();
    input.input().PointerDown(Engine::MousePointerId, fire.center());
    world.Frames(30);
    input.input().PointerUp(Engine::MousePointerId, fire.center());
    world.Frame();
    EXPECT_LT(player.gun->CurrentAmmo(), ammo);
}

// A hand-edited settings file: each bad value falls back to its default with one warning naming its key; the
// good values in the same file still apply.
TEST(ControlSettingsFile, GarbageValuesLoadTheirDefaultsAndTheRestIsKept) {
    DefineGameSettings();
    S().ResetToDefaults();
    Engine::LogCapture log;
    S().LoadText(R"({
        "aimSensitivity": 99,
        "invertVerticalAim": "yes",
        "leftHandedLayout": true,
        "frameRateCap": "144",
        "textSize": "large",
        "safeAreaMargin": -5,
        "showFps": true,
        "keyFire": "Space,NoSuchKey",
        "keyReload": "T",
        "audioMasterVolume": 1e999
    })",
                 "settings.json");
    for (const char* key : {"aimSensitivity", "invertVerticalAim", "frameRateCap", "safeAreaMargin", "keyFire",
                            "audioMasterVolume"})
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, std::string("\"") + key + "\""), 1) << key;
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 6);
    const ControlOptions o = ReadControlOptions();
    EXPECT_EQ(o.aimSensitivity, 1.0f);
    EXPECT_FALSE(o.invertVerticalAim);
    EXPECT_EQ(o.frameRateCap, 0);
    EXPECT_EQ(o.safeAreaMargin, DefaultSafeAreaMargin);
    EXPECT_TRUE(o.leftHandedLayout);
    EXPECT_TRUE(o.largeText);
    EXPECT_TRUE(o.showFps);
    EXPECT_EQ(S().GetString("keyFire"), "Space");
    EXPECT_EQ(S().GetString("keyReload"), "T");
    EXPECT_EQ(S().GetInt("audioMasterVolume"), 100);
    S().ResetToDefaults();
}

}  // namespace
}  // namespace Quellfort::Testing
