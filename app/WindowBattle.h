#pragma once
// The battle drawn: in a window a person plays (or watches the bot play), or into one PNG file with no display.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Gallery.h"
#include "app/HeadlessBattle.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"

namespace Quellfort::App {

// Opens the window while the game's content is made on a second thread (neither needs the other, and together
// they are most of the time to the first frame); the content is registered when this returns, window or not.
std::unique_ptr<Engine::Window> OpenWindowWithContent(const Engine::WindowOptions& options, std::string& error);

// The hidden window a screenshot draws into: SDL's offscreen driver when there is no display, no vsync, the
// game's content made beside it as above.
std::unique_ptr<Engine::Window> OpenScreenshotWindow(int width, int height, Engine::GlApi api, std::string& error);

// Gives a built session what a window needs: the window's events go to its input service, and a render service
// with the GL device draws every frame at the drawable size (following resizes) in the bay's light. The game's
// content must be registered. Throws std::runtime_error when the GL device cannot run on the context.
void AttachWindow(BattleSession& session, Engine::Window& window);

// Plays the battle in the window until the window closes (or the frame or time limit): real frame times, vsync.
BattleSummary RunWindowBattle(const BattleRunOptions& options, Engine::Window& window,
                              const Engine::WindowLoopOptions& loop, Engine::WindowLoopStats* stats = nullptr);

enum class ScreenshotMoment {
    GameTime,  // at atSeconds
    Continue,  // a second after the continue offer opens
    Result,    // a second after the battle's result shows
};

struct ScreenshotRequest {
    std::filesystem::path file;
    StageCategory category = StageCategory::Basic;
    int stageNum = 1;
    std::uint64_t seed = 1;
    ScreenshotMoment moment = ScreenshotMoment::GameTime;
    float atSeconds = 0;  // game time of the drawn frame
    int width = 1280;     // pixels
    int height = 720;
    Engine::GlApi api = Engine::GlApi::Auto;
    std::function<void()> beforeFrame;  // the bot, when it plays
    // A gallery shot's set-up (app/Gallery.h), run once the renderer is attached at `atSeconds`; the picture
    // is then its run's seconds later.
    std::function<GalleryRun(BattleSession&)> gallery;
};

// What a screenshot run reports.
struct ScreenshotResult {
    bool written = false;
    std::string error;      // why not
    double gameSeconds = 0;  // of the drawn frame
    std::string state;       // the battle's state then
    std::string context;     // the window and GL context used
    int width = 0;           // of the picture (a high-DPI drawable may be larger than asked for)
    int height = 0;
};

// Plays the battle on the headless loop's fixed time step up to the moment, draws the last second with the real
// renderer in a hidden window (the offscreen driver when there is no display) and writes its last frame. A
// dialog's moment that never comes (the battle is won, or runs past the time limit) is an error.
ScreenshotResult TakeScreenshot(const ScreenshotRequest& request);

// The player's window options on a window loop: the frame-rate cap and the fps display are read every frame, and a
// change of the fullscreen option (in the options screen) switches the window.
void FollowPlayerOptions(Engine::WindowLoopOptions& loop, Engine::Window& window);

}  // namespace Quellfort::App
