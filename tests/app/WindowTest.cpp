// The game in a real window on a (virtual) X server: a mouse drag made by the X server's test extension turns
// the turret exactly as the same drag of a finger does on the headless HUD; keys arrive as keys and losing the
// focus opens the pause dialog; a resize keeps the HUD inside the window and the renderer at the new size;
// SIGINT and SIGTERM end the window loop after its frame.
// Run under Xvfb (tests/app/xvfb-test.sh).
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <memory>

#include "app/WindowBattle.h"
#include "engine/input/InputService.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderService.h"
#include "engine/ui/RectTransform.h"
#include "game/content/Content.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameSettings.h"
#include "game/player/Player.h"
#include "game/ui/Dialog.h"
#include "game/ui/hud/GameView.h"
#include "tests/app/XTestMouse.h"
#include "tests/engine/platform/TempFolder.h"

namespace Quellfort::Testing {
namespace {

using Engine::Vector2;

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;
// A drag on the open middle-left of the drag area, in window points (top-left origin): 72 points right and 36
// up, a tenth and a twentieth of the window's height.
constexpr int DragStartX = 300, DragStartY = 360;
constexpr int DragEndX = 372, DragEndY = 324;
constexpr int DragSteps = 6;

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        DefineGameSettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
        Content::RegisterContent();
    }
    ~WindowTest() override {
        GameManager::ResetForTesting();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Reset();
    }

    std::unique_ptr<Engine::Window> OpenWindow() {
        Engine::WindowOptions options;
        options.width = WindowWidth;
        options.height = WindowHeight;
        options.vsync = false;
        std::string error;
        auto window = Engine::Window::Open(options, error);
        EXPECT_TRUE(window) << error;
        return window;
    }

    // Runs window frames until `done` holds after a frame, at most `limit` frames (the X server delivers its
    // events while the frames run). Returns whether it held.
    static bool FramesUntil(Engine::Runtime& runtime, Engine::Window& window, const std::function<bool()>& done,
                            int limit = 600) {
        Engine::WindowLoop loop(runtime, window);
        bool held = false;
        loop.Run({.maxFrames = limit}, [&] {
            held = held || (runtime.clock.frameCount > 0 && done());
            return !held;
        });
        return held || done();
    }

    static bool MouseReleasedThisFrame(const Engine::InputService& input) {
        for (const Engine::PointerEvent& e : input.pointerEvents())
            if (e.pointerId == Engine::MousePointerId && e.phase == Engine::PointerPhase::Up) return true;
        return false;
    }

    Engine::Testing::TempFolder temp;
};

Vector2 ScreenPointOf(int x, int y) { return {static_cast<float>(x), static_cast<float>(WindowHeight - y)}; }

// The same drag by a finger on the headless HUD of a 1280×720 screen: how far the turret's aim turns.
Vector2 HeadlessFingerTurn() {
    App::BattleSession session({});
    Engine::Runtime& runtime = session.runtime();
    auto& input = *runtime.GetService<Engine::InputService>();
    input.SetScreenSize(WindowWidth, WindowHeight);
    for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60.0f);
    const Player& player = *Player::Instance();
    const Vector2 before{player.BodyEulerAngleY(), player.BodyEulerAngleX()};
    const int finger = 0;
    input.PointerDown(finger, ScreenPointOf(DragStartX, DragStartY));
    runtime.Frame(1.0f / 60.0f);
    for (int step = 1; step <= DragSteps; ++step) {
        input.PointerMove(finger, ScreenPointOf(DragStartX + (DragEndX - DragStartX) * step / DragSteps,
                                                DragStartY + (DragEndY - DragStartY) * step / DragSteps));
        runtime.Frame(1.0f / 60.0f);
    }
    input.PointerUp(finger, ScreenPointOf(DragEndX, DragEndY));
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60.0f);
    return Vector2{player.BodyEulerAngleY(), player.BodyEulerAngleX()} - before;
}

TEST_F(WindowTest, AMouseDragThroughTheXServerTurnsTheTurretAsTheSameFingerDragDoes) {
    const Vector2 fingerTurn = HeadlessFingerTurn();
    // Offsets are heights of the drag area: a tenth of it across is 9° of yaw, a twentieth up 3° of pitch down.
    EXPECT_NEAR(fingerTurn.x, 9.0f, 1e-3f);
    EXPECT_NEAR(fingerTurn.y, -3.0f, 1e-3f);
    GameManager::ResetForTesting();

    auto window = OpenWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->info().videoDriver, "x11") << "the drag needs an X server (run under xvfb-test.sh)";
    XTestMouse mouse(window->sdlWindow());
    ASSERT_TRUE(mouse.ready()) << "no XTest extension on the X server";
    App::BattleSession session({});
    App::AttachWindow(session, *window);
    Engine::Runtime& runtime = session.runtime();
    const auto& input = *runtime.GetService<Engine::InputService>();
    FramesUntil(runtime, *window, [] { return false; }, 10);
    const Player& player = *Player::Instance();
    const Vector2 before{player.BodyEulerAngleY(), player.BodyEulerAngleX()};

    mouse.MoveTo(DragStartX, DragStartY);
    mouse.Button(true);
    for (int step = 1; step <= DragSteps; ++step)
        mouse.MoveTo(DragStartX + (DragEndX - DragStartX) * step / DragSteps,
                     DragStartY + (DragEndY - DragStartY) * step / DragSteps);
    mouse.Button(false);
    ASSERT_TRUE(FramesUntil(runtime, *window, [&] { return MouseReleasedThisFrame(input); }))
        << "the X server's button release never reached the game";
    FramesUntil(runtime, *window, [] { return false; }, 3);

    const Vector2 mouseTurn = Vector2{player.BodyEulerAngleY(), player.BodyEulerAngleX()} - before;
    EXPECT_NEAR(mouseTurn.x, fingerTurn.x, 1e-3f);
    EXPECT_NEAR(mouseTurn.y, fingerTurn.y, 1e-3f);
}

TEST_F(WindowTest, KeysAndFocusComeThroughTheXServerAndLosingFocusOpensThePauseDialog) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    XTestMouse x(window->sdlWindow());
    ASSERT_TRUE(x.ready()) << "no XTest extension on the X server";
    App::BattleSession session({});
    App::AttachWindow(session, *window);
    Engine::Runtime& runtime = session.runtime();
    const auto& input = *runtime.GetService<Engine::InputService>();
    x.Focus(true);
    FramesUntil(runtime, *window, [] { return false; }, 5);

    x.Key("r", true);
    ASSERT_TRUE(FramesUntil(runtime, *window, [&] { return input.GetKeyDown(Engine::Key::R); }))
        << "the R key never reached the game";
    x.Key("r", false);
    ASSERT_TRUE(FramesUntil(runtime, *window, [&] { return input.GetKeyUp(Engine::Key::R); }));

    // The focus moving about while the window came up may have opened the pause dialog already: start closed.
    GameView& view = *runtime.FindObjectOfType<GameView>();
    ASSERT_TRUE(view.gameSettingDialog.Get());
    if (view.gameSettingDialog->IsOpen()) view.gameSettingDialog->CloseDialog();
    FramesUntil(runtime, *window, [] { return false; }, 30);
    ASSERT_FALSE(view.gameSettingDialog->IsOpen());
    x.Focus(false);
    ASSERT_TRUE(FramesUntil(runtime, *window, [&] { return input.focusLost(); })) << "no focus loss arrived";
    FramesUntil(runtime, *window, [] { return false; }, 2);
    EXPECT_FALSE(input.hasFocus());
    EXPECT_TRUE(view.gameSettingDialog->IsOpen());
}

// Mouse-look through the X server: its key captures the cursor (SDL's relative mode), the mouse's motion turns
// the turret, and Esc hands the cursor back and pauses the battle.
TEST_F(WindowTest, TheMouseLookKeyCapturesTheCursorItsMotionAimsAndEscReleasesIt) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    XTestMouse x(window->sdlWindow());
    ASSERT_TRUE(x.ready()) << "no XTest extension on the X server";
    App::BattleSession session({});
    App::AttachWindow(session, *window);
    Engine::Runtime& runtime = session.runtime();
    const auto& input = *runtime.GetService<Engine::InputService>();
    x.Focus(true);
    x.MoveTo(640, 360);
    FramesUntil(runtime, *window, [] { return false; }, 10);
    GameView& view = *runtime.FindObjectOfType<GameView>();
    if (view.gameSettingDialog->IsOpen()) view.gameSettingDialog->CloseDialog();
    FramesUntil(runtime, *window, [] { return false; }, 5);

    x.Key("m", true);
    x.Key("m", false);
    ASSERT_TRUE(FramesUntil(runtime, *window, [&] { return window->mouseLook(); })) << "mouse-look never began";
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    const Player& player = *Player::Instance();
    const float yaw = player.BodyEulerAngleY();
    bool moved = false;
    for (int step = 1; step <= 10 && !moved; ++step) {
        x.MoveTo(640 + 10 * step, 360);
        moved = FramesUntil(runtime, *window, [&] { return input.mouseLookDelta().x > 0; }, 30);
    }
    ASSERT_TRUE(moved) << "no relative motion arrived";
    FramesUntil(runtime, *window, [] { return false; }, 3);
    EXPECT_GT(player.BodyEulerAngleY(), yaw);

    x.Key("Escape", true);
    x.Key("Escape", false);
    ASSERT_TRUE(FramesUntil(runtime, *window, [&] { return !window->mouseLook(); })) << "Esc kept the cursor";
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    EXPECT_TRUE(view.gameSettingDialog->IsOpen());
}

TEST_F(WindowTest, AResizeKeepsTheHudInsideTheWindowAndTheRendererAtTheNewSize) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    App::BattleSession session({});
    App::AttachWindow(session, *window);
    Engine::Runtime& runtime = session.runtime();
    auto& render = *runtime.GetService<Engine::RenderService>();
    FramesUntil(runtime, *window, [] { return false; }, 5);
    EXPECT_EQ(render.framebufferWidth(), WindowWidth);

    struct Size {
        int width, height;
    };
    for (const Size size : {Size{800, 600}, Size{1600, 900}, Size{1900, 700}, Size{640, 360}}) {
        window->RequestSize(size.width, size.height);
        ASSERT_TRUE(FramesUntil(runtime, *window, [&] {
            return window->drawableWidth() == size.width && window->drawableHeight() == size.height;
        })) << "no resize to " << size.width << "x" << size.height;
        FramesUntil(runtime, *window, [] { return false; }, 2);
        EXPECT_EQ(Engine::Screen::width(), size.width);
        EXPECT_EQ(render.framebufferWidth(), size.width);
        EXPECT_EQ(render.framebufferHeight(), size.height);
        EXPECT_EQ(render.ReadPixels().size(), static_cast<std::size_t>(size.width) * size.height * 4);
        // Every visible HUD element lies inside the window (landscape shapes from 4:3 to wider than 16:9).
        GameView& view = *runtime.FindObjectOfType<GameView>();
        int checked = 0;
        for (Engine::RectTransform* rect : view.gameObject().GetComponentsInChildren<Engine::RectTransform>()) {
            if (!rect->gameObject().activeInHierarchy()) continue;
            const Engine::Rect r = rect->ScreenRect();
            const std::string where = rect->gameObject().name() + " at " + std::to_string(size.width) + "x" +
                                      std::to_string(size.height);
            EXPECT_GE(r.x, -0.5f) << where;
            EXPECT_GE(r.y, -0.5f) << where;
            EXPECT_LE(r.x + r.width, size.width + 0.5f) << where;
            EXPECT_LE(r.y + r.height, size.height + 0.5f) << where;
            ++checked;
        }
        EXPECT_GT(checked, 20);
    }
}

TEST_F(WindowTest, SigintAndSigtermEndTheWindowLoopAfterItsFrame) {
    for (int signal : {SIGINT, SIGTERM}) {
        auto window = OpenWindow();
        ASSERT_TRUE(window);
        App::BattleSession session({});
        App::AttachWindow(session, *window);
        Engine::Runtime& runtime = session.runtime();
        Engine::WindowLoop loop(runtime, *window);
        const std::int64_t frames = loop.Run({.maxFrames = 100}, [&] {
            if (runtime.clock.frameCount == 3) std::raise(signal);
            return true;
        });
        EXPECT_TRUE(loop.stats().quitRequested) << signal;
        EXPECT_EQ(frames, 4) << signal;  // the frame under way when the signal came was finished
        EXPECT_TRUE(window->quitRequested()) << signal;
        GameManager::ResetForTesting();
    }
}

}  // namespace
}  // namespace Quellfort::Testing
