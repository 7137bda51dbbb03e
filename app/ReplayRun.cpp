#include "app/ReplayRun.h"

#include <optional>

#include "app/WindowBattle.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputService.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderService.h"
#include "game/replay/BattleRecording.h"
#include "game/replay/ReplayFolder.h"
#include "game/ui/GameOverDialog.h"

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

WindowReplayResult PlayReplayInWindow(const Replay::Replay& replay, Engine::Window& window, int speed,
                                      bool holdAtEnd, std::int64_t maxShownFrames) {
    Replay::ReplaySandbox sandbox(replay.info);
    BattleSession session(SetupOf(replay.info));
    Engine::Runtime& runtime = session.runtime();
    // The window's events go to an input service of their own: the battle hears only the recorded input.
    Engine::InputService live;
    AttachWindow(session, window);  // the renderer (its input attach is replaced below)
    window.Attach(live);
    // The recorded pointers are pixels of the recorded screen: the window takes that size where it can.
    if (!replay.input.frames.empty()) {
        const Engine::RecordedFrame& first = replay.input.frames.front();
        if (first.screenWidth != window.drawableWidth() || first.screenHeight != window.drawableHeight()) {
            window.RequestSize(first.screenWidth, first.screenHeight);
            window.PumpEvents();
        }
    }
    auto* render = runtime.GetService<Engine::RenderService>();
    Engine::InputPlayback playback(InputOf(session), replay.input);
    ReplayControls controls;
    controls.speed = IsReplaySpeed(speed) ? speed : 1;
    WindowReplayResult result;
    std::int64_t frames = 0;
    for (std::int64_t shown = 0; !controls.leave && shown != maxShownFrames; ++shown) {
        if (!holdAtEnd && playback.Finished()) break;
        if (!window.PumpEvents() || Engine::Application::QuitRequested()) {
            result.windowClosed = true;
            break;
        }
        live.OnInput();
        controls.Read(live, playback.Finished());
        if (controls.paused || playback.Finished()) {
            if (render) render->OnRender();  // the same picture again
        } else {
            // Only the last frame of each shown one is drawn, so 4× costs four steps and one picture.
            for (int i = 0; i < controls.speed && !playback.Finished(); ++i) {
                if (render) render->drawing = i + 1 == controls.speed || playback.frameCount() - frames == 1;
                runtime.Frame(playback.NextDeltaSeconds());
                ++frames;
            }
            if (render) render->drawing = true;
        }
        window.Swap();
    }
    window.onDrawableResize = nullptr;
    result.summary = session.Summary(frames);
    return result;
}

BattleSummary RunWindowBattleWithReplays(BattleRunOptions options, Engine::Window& window,
                                         const Engine::WindowLoopOptions& loop, Engine::WindowLoopStats* stats) {
    const auto save = options.recorded;
    for (;;) {
        std::optional<int> watch;
        std::optional<Replay::Replay> replay;
        options.keepPlaying = [&watch] { return !watch; };
        options.recorded = [&](Replay::Replay&& r) {
            if (save) save(Replay::Replay(r));
            replay = std::move(r);
        };
        GameOverDialog::WatchReplayAction() = [&watch](int speed) { watch = speed; };
        BattleSummary summary;
        try {
            summary = RunWindowBattle(options, window, loop, stats);
        } catch (...) {
            GameOverDialog::WatchReplayAction() = nullptr;
            throw;
        }
        GameOverDialog::WatchReplayAction() = nullptr;
        if (!watch || !replay) return summary;
        if (PlayReplayInWindow(*replay, window, *watch).windowClosed) return summary;
        ++options.seed;
    }
}

}  // namespace Quellfort::App
