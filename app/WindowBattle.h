#pragma once
// The battle drawn: in a window a person plays (or watches the bot play), or into one PNG file with no display.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/HeadlessBattle.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"

namespace Quellfort::App {

// Gives a built session what a window needs: the window's events go to its input service, and a render service
// with the GL device draws every frame at the drawable size (following resizes) in the bay's light. The game's
// content must be registered. Throws std::runtime_error when the GL device cannot run on the context.
void AttachWindow(BattleSession& session, Engine::Window& window);

// Plays the battle in the window until the window closes (or the frame or time limit): real frame times, vsync.
BattleSummary RunWindowBattle(const BattleRunOptions& options, Engine::Window& window,
                              const Engine::WindowLoopOptions& loop, Engine::WindowLoopStats* stats = nullptr);

struct ScreenshotRequest {
    std::filesystem::path file;
    StageCategory category = StageCategory::Basic;
    int stageNum = 1;
    std::uint64_t seed = 1;
    float atSeconds = 0;  // game time of the drawn frame
    int width = 1280;     // pixels
    int height = 720;
    Engine::GlApi api = Engine::GlApi::Auto;
    std::function<void()> beforeFrame;  // the bot, when it plays
};

// What a screenshot run reports.
struct ScreenshotResult {
    bool written = false;
    std::string error;      // why not
    double gameSeconds = 0;  // of the drawn frame
    std::string state;       // the battle's state then
    std::string context;     // the window and GL context used
};

// Plays the battle on the headless loop's fixed time step up to `atSeconds`, draws the last frames with the real
// renderer in a hidden window (the offscreen driver when there is no display) and writes the last one.
ScreenshotResult TakeScreenshot(const ScreenshotRequest& request);

}  // namespace Quellfort::App
