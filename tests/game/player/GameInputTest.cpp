// The battle's input: drag offsets from the aiming area, named buttons, the pressed look and the auto-fire toggle.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VirtualButton.h"
#include "game/player/AutoFireView.h"
#include "game/player/CommonGameInputButtonView.h"
#include "game/player/GameInput.h"
#include "game/player/TouchMoveInput.h"
#include "tests/support/InputDriver.h"

namespace Quellfort {
namespace {

using Engine::Testing::InputDriver;
using Engine::Testing::TestWorld;
using Engine::Vector2;

// A full-height aiming area on the left half of a 1920×1080 screen, and a fire button on the right.
struct InputScene {
    // The world must be declared before the driver, which is built from it.
    TestWorld world;
    InputDriver in{world};
    TouchMoveInput* area = nullptr;
    Engine::GameObject* fire = nullptr;

    InputScene() {
        auto& canvas = world.Create("hud").AddComponent<Engine::Canvas>();
        auto& a = world.Create("touchArea", &canvas.transform());
        auto& rect = a.AddComponent<Engine::RectTransform>();
        // Anchors and pivot all sit in the lower left corner, so the area covers x from 0 to 960
        // and y from 0 to 1080.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        rect.sizeDelta = {960, 1080};
        a.AddComponent<Engine::Image>().color = Engine::Color::clear();
        area = &a.AddComponent<TouchMoveInput>();

        fire = &world.Create("fire", &canvas.transform());
        auto& fr = fire->AddComponent<Engine::RectTransform>();
        // Anchored in the lower right corner, the button covers x from 1720 to 1920 and y from 0
        // to 200. The press at (1800, 100) in the tests falls inside it.
        fr.anchorMin = fr.anchorMax = {1, 0};
        fr.pivot = {1, 0};
        fr.sizeDelta = {200, 200};
        fire->AddComponent<Engine::Image>();
        fire->AddComponent<Engine::VirtualButton>().buttonName = "Fire";
        fire->AddComponent<CommonGameInputButtonView>();
        world.Frame();
        float h, v;
        // The offset is static and outlives a single test. Reading it also resets it, so this call
        // drops whatever an earlier test left behind.
        GameInput::GetMoveInput(h, v);  // start from a clean offset
    }
};

TEST(GameInput, DragOffsetsAreInHeightsOfTheAreaAndResetWhenRead) {
    InputScene s;
    s.in.Drag({100, 100}, {100, 208}, 2);  // a tenth of the height, in two moves
    float h, v;
    GameInput::GetMoveInput(h, v);
    EXPECT_NEAR(h, 0.0f, 1e-5f);
    // 108 of the area's 1080 units is 0.1, and the two moves of the drag add up.
    EXPECT_NEAR(v, 0.1f, 1e-5f);
    // The first read took the offset, so a second one without a new drag finds nothing.
    GameInput::GetMoveInput(h, v);
    EXPECT_EQ(v, 0.0f);
}

TEST(GameInput, ASecondFingerTakesOverTheAimingArea) {
    InputScene s;
    auto& input = s.in.input();
    // The two fingers go down in separate frames, so the area is already following the first when
    // the second arrives.
    input.PointerDown(1, {100, 100});
    s.world.Frame();
    input.PointerDown(2, {300, 100});
    s.world.Frame();
    EXPECT_EQ(s.area->trackedPointerId(), 2);
    // This move of 400 would add about 0.37 if it still counted.
    input.PointerMove(1, {100, 500});  // the first finger no longer aims
    input.PointerMove(2, {300, 154});
    s.world.Frame();
    input.PointerUp(1, {100, 500});  // lifting it does not stop the second
    s.world.Frame();
    EXPECT_EQ(s.area->trackedPointerId(), 2);
    float h, v;
    GameInput::GetMoveInput(h, v);
    // Only the second finger's 54 of 1080 units remain: 0.05.
    EXPECT_NEAR(v, 0.05f, 1e-5f);
}

TEST(GameInput, FireIsHeldWhileTheButtonIsDownAndTheButtonShrinks) {
    InputScene s;
    auto& input = s.in.input();
    input.PointerDown(5, {1800, 100});
    s.world.Frame();
    EXPECT_TRUE(GameInput::GetFire());
    EXPECT_NEAR(s.fire->transform().localScale().x, 0.85f, 1e-6f);
    // Fire reports a held button, so it stays true over several frames, unlike the reload press
    // tested below.
    s.world.Frames(3);
    EXPECT_TRUE(GameInput::GetFire());
    input.PointerUp(5, {1800, 100});
    s.world.Frame();
    EXPECT_FALSE(GameInput::GetFire());
    // Lifting the finger restores the full size exactly, so repeated presses cannot make the
    // button drift smaller.
    EXPECT_EQ(s.fire->transform().localScale().x, 1.0f);
}

TEST(GameInput, PressedButtonsReactOncePerPress) {
    InputScene s;
    // The key is tied to a button name, and GameInput reads that name, so keys and screen buttons
    // reach the game the same way.
    s.in.input().BindKey(Engine::Key::R, "Reload");
    s.in.input().KeyDown(Engine::Key::R);
    s.world.Frame();
    EXPECT_TRUE(GameInput::GetReload());
    s.world.Frame();
    EXPECT_FALSE(GameInput::GetReload());  // still held, but pressed only in the first frame
    EXPECT_FALSE(GameInput::GetSwitchWeapon());
}

TEST(AutoFireView, ToggleShowsTheMatchingObjects) {
    TestWorld world;
    auto& manual = world.Create("manual");
    auto& automatic = world.Create("auto");
    auto& view = world.Create("toggle").AddComponent<AutoFireView>();
    view.manualFireObjs = {Engine::Weak<Engine::GameObject>(manual)};
    view.autoFireObjs = {Engine::Weak<Engine::GameObject>(automatic)};
    // The flag is static, so it is set here and does not depend on what ran before.
    GameInput::AutoFire = true;
    view.RefreshObjs(GameInput::AutoFire);
    EXPECT_FALSE(manual.activeSelf());
    EXPECT_TRUE(automatic.activeSelf());
    // A click flips the shared flag and refreshes both lists of objects in the same call, without
    // a frame in between.
    view.OnClick();
    EXPECT_FALSE(GameInput::AutoFire);
    EXPECT_TRUE(manual.activeSelf());
    view.OnClick();
    EXPECT_TRUE(GameInput::AutoFire);
    EXPECT_FALSE(manual.activeSelf());
}

}  // namespace
}  // namespace Quellfort
