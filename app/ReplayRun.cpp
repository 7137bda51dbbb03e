/*
 * Plays recorded battles back and gets new recordings onto disk. Playback opens a sandbox from the
 * replay's info, builds the world the recording began in, and steps that runtime with the recorded
 * input and frame times until the recording runs out. The headless path steps in a plain loop,
 * while the window path also decides which steps are drawn and feeds the live keys to a separate
 * input service for pause, speed and leaving. A battle in the window can alternate with watching
 * its replay, and a menu session is recorded by a poll before every frame that snapshots the input
 * whenever a battle finishes.
 */
#include "app/ReplayRun.h"

#include <optional>

#include "app/WindowBattle.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputService.h"
#include "engine/platform/WindowLoop.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderService.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/battle/QuellfortGame.h"
#include "game/content/Content.h"
#include "game/core/StageConfig.h"
#include "game/progression/GameManager.h"
#include "game/replay/BattleRecording.h"
#include "game/replay/ReplayFolder.h"
#include "game/scenes/menu/MenuScene.h"
#include "game/services/OfflineRewardVideo.h"
#include "game/ui/GameOverDialog.h"

namespace Quellfort::App {

namespace {

BattleSetup SetupOf(const Replay::ReplayInfo& info) {
    return {info.category, info.stageNum, info.seed, info.nobodyWatches};
}

Engine::InputService& InputOf(Engine::Runtime& runtime) {
    auto* input = runtime.GetService<Engine::InputService>();
    if (!input) throw std::logic_error("the replay's scene has no input service");
    return *input;
}

// The world a replay plays in, as its recording began: a battle built in a fresh runtime, or the game opened on
// its main menu (the window game's session).
class ReplayWorld {
public:
    explicit ReplayWorld(const Replay::ReplayInfo& info) : _info(info) {
        // Any start other than "menu" is taken as a battle start, so exactly one of _battle and
        // _menu is set once the constructor is done; runtime() and Summary() rely on that.
        if (info.start != "menu") {
            _battle = std::make_unique<BattleSession>(SetupOf(info));
            return;
        }
        Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, info.nobodyWatches);
        _menu = std::make_unique<Engine::Runtime>();
        // Seeded before the scene loads, so random draws made during loading already follow the
        // recorded seed.
        _menu->random.Seed(info.seed);
        Scenes::RegisterGameScenes(*_menu);
        _menu->scenes.LoadSceneNow(Scenes::MenuSceneName);
    }
    Engine::Runtime& runtime() { return _battle ? _battle->runtime() : *_menu; }
    BattleSummary Summary(std::int64_t frames) {
        if (_battle) return _battle->Summary(frames);
        // A menu session has no BattleSession to ask, so the stage comes from the replay's info,
        // where MenuSessionRecording::Poll put the category and number of the battle that
        // finished.
        return SummarizeBattle(StageConfig::Instance().GetStageInfo(_info.category, _info.stageNum),
                               _menu->clock.time, frames);
    }

private:
    // Held by reference: the replay must outlive the world that plays it.
    const Replay::ReplayInfo& _info;
    std::unique_ptr<BattleSession> _battle;
    std::unique_ptr<Engine::Runtime> _menu;
};

// The renderer of a window on the replay's runtime, drawing at the drawable size in the bay's light.
Engine::RenderService& AttachRenderer(Engine::Runtime& runtime, Engine::Window& window) {
    auto* render = runtime.GetService<Engine::RenderService>();
    if (!render) render = &runtime.AddService<Engine::RenderService>(runtime);
    render->lighting = Content::BayLighting();
    render->SetFramebufferSize(window.drawableWidth(), window.drawableHeight());
    render->SetDevice(Engine::CreateGlRenderDevice());
    // The callback keeps a raw pointer into the runtime's render service, so it must be cleared
    // before that runtime goes; ~WindowPlayback does it here.
    window.onDrawableResize = [render](int width, int height) { render->SetFramebufferSize(width, height); };
    return *render;
}

// What the player may still do while a replay plays: a few keys of a separate input service the window feeds.
struct ReplayControls {
    bool paused = false;
    int speed = 1;
    bool leave = false;  // Esc or Enter once the replay is over

    // Esc toggles the pause while the replay runs, and Enter does nothing until it is over, when
    // either key leaves. Losing the focus only sets the pause: getting it back does not resume,
    // Esc does.
    void Read(const Engine::InputService& live, bool over) {
        if (live.focusLost()) paused = true;
        if (live.GetKeyDown(Engine::Key::Escape) || live.GetKeyDown(Engine::Key::Enter)) {
            if (over)
                leave = true;
            else if (live.GetKeyDown(Engine::Key::Escape))
                paused = !paused;
        }
        // The checks run in ascending order, so the highest digit wins when several go down in one
        // frame: 1 and 4 together give speed 4.
        if (live.GetKeyDown(Engine::Key::Digit1)) speed = 1;
        if (live.GetKeyDown(Engine::Key::Digit2)) speed = 2;
        if (live.GetKeyDown(Engine::Key::Digit4)) speed = 4;
    }
};

}  // namespace

bool IsReplaySpeed(int speed) { return speed == 1 || speed == 2 || speed == 4; }

// An empty result with its text in `error` and a thrown exception both end at the one warning, so
// a standard exception from the save does not reach the caller.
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

void ReplayInBackground::Start(Replay::Replay replay) {
    // There is one future, so an earlier write is waited for and logged before _write is
    // overwritten; otherwise its outcome would be lost.
    Finish();
    // The folder is found here: the data folder is the game's thread's to read.
    Replay::ReplayFolder folder = Replay::ReplayFolder::InDataFolder();
    // The task owns its folder and replay, so it shares no data with the caller. With both launch
    // policies allowed the library may defer the write, which then runs inside Finish's get() on
    // the calling thread.
    _write = std::async(std::launch::async | std::launch::deferred,
                        [folder = std::move(folder), replay = std::move(replay)] {
                            Outcome outcome;
                            try {
                                if (auto file = folder.Save(replay, &outcome.error, &outcome.warnings))
                                    outcome.file = file->string();
                            } catch (const std::exception& e) {
                                // Turned into text here because get() would rethrow it in Finish,
                                // which the destructor also calls, and an exception leaving a
                                // destructor ends the program.
                                outcome.error = e.what();
                            }
                            return outcome;
                        });
}

void ReplayInBackground::Finish() {
    // The future is invalid before the first Start and again after get(), so calling Finish twice,
    // or destroying an object that never started, does nothing.
    if (!_write.valid()) return;
    const Outcome outcome = _write.get();
    for (const std::string& warning : outcome.warnings) Engine::Log::Warning(warning);
    if (outcome.file)
        Engine::Log::Info(Engine::Log::Format("replay written to ", *outcome.file));
    else
        Engine::Log::Warning(Engine::Log::Format("the battle's replay was not written: ", outcome.error));
}

Replay::ReadResult LoadPlayableReplay(const std::string& file) {
    Replay::ReadResult read = Replay::Load(file);
    // A failed load keeps Load's own message. A replay that loads but cannot be played is dropped
    // and replaced by the reason, so callers need only test whether `replay` is set.
    if (!read.replay) return read;
    if (auto why = Replay::CheckPlayable(read.replay->info)) return {std::nullopt, *why};
    return read;
}

BattleSummary PlayReplayHeadless(const Replay::Replay& replay) {
    // Declared before the world, so it is in force while the world is built and is destroyed after
    // it.
    Replay::ReplaySandbox sandbox(replay.info);
    ReplayWorld world(replay.info);
    Engine::Runtime& runtime = world.runtime();
    Engine::InputPlayback playback(InputOf(runtime), replay.input);
    std::int64_t frames = 0;
    while (!playback.Finished() && !Engine::Application::QuitRequested()) {
        // The step is the recorded frame time and not the time that really passed, so the run is
        // as fast as the machine allows and still follows the recording. A quit request ends it
        // early with a summary of the frames done so far.
        runtime.Frame(playback.NextDeltaSeconds());
        ++frames;
    }
    return world.Summary(frames);
}

namespace {

// A replay on the window's screen: the frames it runs, the frames it shows and the player's few controls.
class WindowPlayback {
public:
    WindowPlayback(const Replay::Replay& replay, Engine::Window& window, int speed)
        : _window(window), _world(replay.info) {
        // The window's events go to an input service of their own: the game hears only the recorded input.
        _window.Attach(_live);
        // The renderer is attached before the window is fitted, so a resize reported while fitting
        // already reaches it through the callback. The playback is built last, on the world's own
        // input service.
        _render = &AttachRenderer(_world.runtime(), _window);
        FitWindowTo(replay.input);
        _playback.emplace(InputOf(_world.runtime()), replay.input);
        // An unsupported speed falls back to 1, so 3 plays at normal speed.
        _controls.speed = IsReplaySpeed(speed) ? speed : 1;
    }
    // The body runs before the members are destroyed, so the callback is gone while the render
    // service it points to still exists.
    ~WindowPlayback() { _window.onDrawableResize = nullptr; }

    bool Finished() const { return _playback->Finished(); }
    bool closed() const { return _closed; }
    bool left() const { return _controls.leave; }
    BattleSummary Summary() { return _world.Summary(_frames); }

    // Runs the frames before `frame` undrawn, looking at the window's events now and then so it stays responsive.
    void RunUndrawnTo(std::int64_t frame) {
        _render->drawing = false;
        // Stops one short of `frame`, so that frame is the first one shown: 500 runs 499 frames
        // here, and the default of 1 runs none.
        while (_frames + 1 < frame && !Finished() && !_closed) {
            if (_frames % 600 == 0) Pump();
            Step();
        }
        _render->drawing = true;
    }

    // One shown frame: the player's keys, then 1, 2 or 4 recorded frames of which only the last is drawn (or the
    // same picture again while paused or over), then the swap.
    void ShowFrame() {
        Pump();
        if (_closed) return;
        // _live belongs to no runtime, so nothing else advances it; once per shown frame keeps key
        // presses separate from the number of recorded frames stepped.
        _live.OnInput();
        _controls.Read(_live, Finished());
        if (_controls.paused || Finished()) {
            // Redraws without stepping, so neither the game's clock nor the recording moves.
            _render->OnRender();
        } else {
            for (int i = 0; i < _controls.speed && !Finished(); ++i) {
                // The recording's last frame is drawn even when it falls inside a group. At speed
                // 4 with 10 frames and 8 done, the first step is undrawn (10 - 8 = 2), the second
                // is drawn (10 - 9 = 1), and the loop then ends.
                _render->drawing = i + 1 == _controls.speed || _playback->frameCount() - _frames == 1;
                Step();
            }
            _render->drawing = true;
        }
        _window.Swap();
    }

private:
    // The recorded pointers are pixels of the recorded screen: the window takes that size where it can.
    void FitWindowTo(const Engine::InputRecording& input) {
        if (input.frames.empty()) return;
        const Engine::RecordedFrame& first = input.frames.front();
        if (first.screenWidth == _window.drawableWidth() && first.screenHeight == _window.drawableHeight()) return;
        _window.RequestSize(first.screenWidth, first.screenHeight);
        _window.PumpEvents();
    }
    void Pump() {
        // _closed is never reset, so one close or quit ends every later loop over this playback.
        if (!_window.PumpEvents() || Engine::Application::QuitRequested()) _closed = true;
    }
    void Step() {
        _world.runtime().Frame(_playback->NextDeltaSeconds());
        ++_frames;
    }

    Engine::Window& _window;
    // Declared before _playback, so the playback is destroyed first, while the input service it
    // was given still exists.
    ReplayWorld _world;
    Engine::InputService _live;
    Engine::RenderService* _render = nullptr;
    std::optional<Engine::InputPlayback> _playback;
    ReplayControls _controls;
    std::int64_t _frames = 0;
    bool _closed = false;
};

}  // namespace

WindowReplayResult PlayReplayInWindow(const Replay::Replay& replay, Engine::Window& window, int speed,
                                      bool holdAtEnd, std::int64_t maxShownFrames, std::int64_t firstShownFrame) {
    Replay::ReplaySandbox sandbox(replay.info);
    WindowPlayback playback(replay, window, speed);
    playback.RunUndrawnTo(firstShownFrame);
    // `shown` counts up from 0 and so never equals -1, which is how that value means no limit.
    for (std::int64_t shown = 0; shown != maxShownFrames && !playback.closed() && !playback.left(); ++shown) {
        if (!holdAtEnd && playback.Finished()) break;
        playback.ShowFrame();
    }
    return {playback.Summary(), playback.closed()};
}

BattleSummary RunWindowBattleWithReplays(BattleRunOptions options, Engine::Window& window,
                                         const Engine::WindowLoopOptions& loop, Engine::WindowLoopStats* stats) {
    // The loop puts its own hook into options.recorded, so the caller's is kept aside and gets a
    // copy of each replay.
    const auto save = options.recorded;
    for (;;) {
        std::optional<int> watch;
        std::optional<Replay::Replay> replay;
        // The click on the result sets `watch`, which makes this return false and ends the battle;
        // the recorded hook then leaves the replay in `replay` for the check below.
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
            // The action refers to `watch`, a local of this pass, so it is cleared on the throwing
            // path as well as the normal one.
            GameOverDialog::WatchReplayAction() = nullptr;
            throw;
        }
        GameOverDialog::WatchReplayAction() = nullptr;
        if (!watch || !replay) return summary;
        if (PlayReplayInWindow(*replay, window, *watch).windowClosed) return summary;
        // The battle after a watched replay uses the next seed: 7 is followed by 8.
        ++options.seed;
    }
}

// Category Basic and stage 1 only fill the info until Poll writes the real stage into each
// snapshot. InputOf throws when the runtime has no input service, which is why the menu scene must
// be loaded first.
MenuSessionRecording::MenuSessionRecording(Engine::Runtime& runtime, std::uint64_t seed)
    : _runtime(runtime), _recorder(InputOf(runtime), [seed] {
          Replay::ReplayInfo info = Replay::CaptureInfo(seed, StageCategory::Basic, 1, false);
          info.start = "menu";
          return info;
      }()) {}

void MenuSessionRecording::Poll() {
    QuellfortGame* game = QuellfortGame::Instance();
    if (_game.Get() != game) {  // another battle scene, or none
        _game = Engine::Weak<QuellfortGame>(game);
        _finished = game ? game->FinishedBattleCount() : 0;
        // Poll runs before the frame, so the next frame is the battle's first: after 499 frames
        // this is 500, counted from 1 as PlayReplayInWindow's firstShownFrame is.
        _battleFirstFrame = _runtime.clock.frameCount + 1;
    }
    // Compared with the count noted when this game was first seen, so each rise is handled once; a
    // further rise in the same scene writes another, longer replay.
    if (!game || game->FinishedBattleCount() <= _finished) return;
    _finished = game->FinishedBattleCount();
    const GameManager& manager = GameManager::Instance();
    const BattleSummary summary =
        SummarizeBattle(StageConfig::Instance().GetStageInfo(manager.StageCategory, manager.StageNum),
                        _runtime.clock.time, _runtime.clock.frameCount);
    // A snapshot leaves the recorder running, so the replay of a later battle also starts at the
    // menu and contains everything before it.
    Replay::Replay replay = _recorder.Snapshot(summary.ToJson().dump());
    replay.info.category = manager.StageCategory;
    replay.info.stageNum = manager.StageNum;
    SaveReplay(replay);
    _last = LastBattle{std::move(replay), _battleFirstFrame};
}

}  // namespace Quellfort::App
