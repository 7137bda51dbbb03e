#include "app/ReplayRun.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputService.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderService.h"
#include "game/replay/BattleRecording.h"
#include "game/replay/ReplayFolder.h"
#include "app/WindowBattle.h"

namespace Quellfort::App {

namespace {

BattleSetup SetupOf(const Replay::ReplayInfo& info) {
    return {info.category, info.stageNum, info.seed, info.nobodyWatches};
}

Engine::InputService& InputOf(BattleSession& session) {
    auto* input = session.runtime().GetService<Engine::InputService>();
    if (!input) throw std::logic_error("battle scene: no input service");
    return *input;
}

// What the player may still do while a replay plays: a few keys of a separate input service the window feeds.
struct ReplayControls {
    bool paused = false;
    int speed = 1;
    bool leave = false;  // Esc or Enter once the replay is over

    void Read(const Engine::InputService& live, bool over) {
        if (live.focusLost()) paused = true;
        if (live.GetKeyDown(Engine::Key::Escape) || live.GetKeyDown(Engine::Key::Enter)) {
            if (over)
                leave = true;
            else if (live.GetKeyDown(Engine::Key::Escape))
                paused = !paused;
        }
        if (live.GetKeyDown(Engine::Key::Digit1)) speed = 1;
        if (live.GetKeyDown(Engine::Key::Digit2)) speed = 2;
        if (live.GetKeyDown(Engine::Key::Digit4)) speed = 4;
    }
};

}  // namespace

bool IsReplaySpeed(int speed) { return speed == 1 || speed == 2 || speed == 4; }

void SaveReplay(const Replay::Replay& replay) {
    std::string error;
    try {
        const auto file = Replay::ReplayFolder::InDataFolder().Save(replay, &error);
        if (file) {
            Engine::Log::Info(Engine::Log::Format("replay written to ", file->string()));
            return;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    Engine::Log::Warning(Engine::Log::Format("the battle's replay was not written: ", error));
}

Replay::ReadResult LoadPlayableReplay(const std::string& file) {
    Replay::ReadResult read = Replay::Load(file);
    if (!read.replay) return read;
    if (auto why = Replay::CheckPlayable(read.replay->info)) return {std::nullopt, *why};
    return read;
}

BattleSummary PlayReplayHeadless(const Replay::Replay& replay) {
    Replay::ReplaySandbox sandbox(replay.info);
    BattleSession session(SetupOf(replay.info));
    Engine::Runtime& runtime = session.runtime();
    Engine::InputPlayback playback(InputOf(session), replay.input);
    std::int64_t frames = 0;
    while (!playback.Finished() && !Engine::Application::QuitRequested()) {
        runtime.Frame(playback.NextDeltaSeconds());
        ++frames;
    }
    return session.Summary(frames);
}

WindowReplayResult PlayReplayInWindow(const Replay::Replay& replay, Engine::Window& window, int speed) {
    Replay::ReplaySandbox sandbox(replay.info);
    BattleSession session(SetupOf(replay.info));
    Engine::Runtime& runtime = session.runtime();
    // The window's events go to an input service of their own: the battle hears only the recorded input.
    Engine::InputService live;
    window.Attach(live);
    AttachWindow(session, window);  // the renderer (its input attach is replaced below)
    window.Attach(live);
    auto* render = runtime.GetService<Engine::RenderService>();
    Engine::InputPlayback playback(InputOf(session), replay.input);
    ReplayControls controls;
    controls.speed = IsReplaySpeed(speed) ? speed : 1;
    WindowReplayResult result;
    std::int64_t frames = 0;
    while (!controls.leave) {
        if (!window.PumpEvents() || Engine::Application::QuitRequested()) {
            result.windowClosed = true;
            break;
        }
        live.OnInput();
        controls.Read(live, playback.Finished());
        if (controls.paused || playback.Finished()) {
            if (render) render->OnRender();  // the same picture again
        } else {
            for (int i = 0; i < controls.speed && !playback.Finished(); ++i) {
                runtime.Frame(playback.NextDeltaSeconds());
                ++frames;
            }
        }
        window.Swap();
    }
    window.onDrawableResize = nullptr;
    result.summary = session.Summary(frames);
    return result;
}

}  // namespace Quellfort::App
