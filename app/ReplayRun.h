#pragma once
// Recording battles into the replays folder and playing a replay back, headless or in the window.
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessBattle.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/core/Weak.h"
#include "game/replay/BattleRecording.h"
#include "game/replay/Replay.h"

namespace Quellfort::App {

// The replay speeds: the fixed step runs this many recorded frames per shown frame.
bool IsReplaySpeed(int speed);

// Writes a finished battle's replay into the data folder's replays/ (the last 20 kept). A failure is logged and
// the game goes on: the battle's result is saved already, a lost replay loses nothing else.
void SaveReplay(const Replay::Replay& replay);

// SaveReplay on another thread, so the game's thread goes on with the battle's end (its teardown) meanwhile.
// Finish waits for the write and logs its outcome as SaveReplay does; the destructor finishes a write still
// under way, so a replay started is on disk (or reported lost) before the program goes on.
class ReplayInBackground {
public:
    ReplayInBackground() = default;
    ReplayInBackground(const ReplayInBackground&) = delete;
    ReplayInBackground& operator=(const ReplayInBackground&) = delete;
    ~ReplayInBackground() { Finish(); }

    void Start(Replay::Replay replay);
    void Finish();

private:
    struct Outcome {
        std::optional<std::string> file;
        std::string error;
        std::vector<std::string> warnings;
    };
    std::future<Outcome> _write;
};

// Reads a replay file and checks that this build can play it; the replay, or the message why not.
Replay::ReadResult LoadPlayableReplay(const std::string& file);

// Plays a replay on its recorded frame times to its last frame and returns the battle's summary; the battle
// runs in the replay's world (Replay::ReplaySandbox), so nothing reaches the player's save.
BattleSummary PlayReplayHeadless(const Replay::Replay& replay);

struct WindowReplayResult {
    BattleSummary summary;
    bool windowClosed = false;  // the player closed the window (or quit) during the replay
};

// Plays a replay in the window at `speed` (1, 2 or 4). The player's own input is ignored but for Esc (pause
// and resume), 1 / 2 / 4 (the speed), and losing the focus (pauses). With `holdAtEnd` the last frame stays until
// Esc, Enter or the window closing; `maxShownFrames` (-1: none) ends it early.
// The frames before `firstShownFrame` run undrawn, as fast as they go (a session's menu before its battle).
WindowReplayResult PlayReplayInWindow(const Replay::Replay& replay, Engine::Window& window, int speed,
                                      bool holdAtEnd = true, std::int64_t maxShownFrames = -1,
                                      std::int64_t firstShownFrame = 1);

// The battle in the window (RunWindowBattle) with "观看回放" on its result: the click ends the battle, its replay
// plays at the speed chosen there, and afterwards a new battle of the stage begins (the next seed). Ends when the
// window closes; returns the summary of the last battle played.
BattleSummary RunWindowBattleWithReplays(BattleRunOptions options, Engine::Window& window,
                                         const Engine::WindowLoopOptions& loop, Engine::WindowLoopStats* stats);

// Records the window game's session from its main menu on: whenever a battle of it has its result, a replay of the
// session up to there is written (it plays from the menu, through the stage list and the loading page, to that
// result). Made right after the menu scene is loaded, before the first frame; Poll before every frame.
class MenuSessionRecording {
public:
    MenuSessionRecording(Engine::Runtime& runtime, std::uint64_t seed);
    void Poll();

    // The replay of the session's last battle with a result, and the frame its battle scene began on.
    struct LastBattle {
        Replay::Replay replay;
        std::int64_t firstFrame = 1;
    };
    const std::optional<LastBattle>& Last() const { return _last; }

private:
    Engine::Runtime& _runtime;
    Replay::BattleRecorder _recorder;
    Engine::Weak<QuellfortGame> _game;
    int _finished = 0;
    std::int64_t _battleFirstFrame = 1;
    std::optional<LastBattle> _last;
};

}  // namespace Quellfort::App
