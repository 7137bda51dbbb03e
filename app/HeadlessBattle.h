#pragma once
// One battle of a chosen stage played from the battle scene's start to its result (or to a time limit), and the
// summary of what happened. Headless runs go on a fixed time step; a window run gives its own frame loop.
#include <cstdint>
#include <functional>

#include "app/BattleSession.h"
#include "game/replay/Replay.h"

namespace Quellfort::App {

struct BattleRunOptions {
    StageCategory category = StageCategory::Basic;
    int stageNum = 1;
    std::uint64_t seed = 1;
    float timeLimitSeconds = 1800;   // game time; the battle is "unfinished" when it runs out
    std::int64_t maxFrames = -1;     // -1: no frame limit
    float frameTime = 1.0f / 60.0f;  // the headless loop's fixed frame
    float progressInterval = 0.25f;  // game seconds between progress reports
    bool nobodyWatches = true;       // see BattleSetup
    // Headless runs end at the result; a window keeps showing the result dialog until a person closes it.
    bool stopAtResult = true;
    std::function<void(const BattleProgress&)> progress;
    // Called before every frame once the scene is built: whoever plays the position (a bot, a test's gunner)
    // gives its input here.
    std::function<void()> beforeFrame;
    // Tested before every frame when set: false ends the battle's loop there (a window leaving it for a replay).
    std::function<bool()> keepPlaying;
    // When set, the battle's input is recorded from its first frame, and its replay handed over at the end.
    std::function<void(Replay::Replay&&)> recorded;
};

// Runs frames while `keepGoing` (tested before each frame) says so, at most `maxFrames` (-1: no limit); returns
// the number of frames run.
using FrameLoop =
    std::function<std::int64_t(Engine::Runtime& runtime, std::int64_t maxFrames, const std::function<bool()>& keepGoing)>;

// Plays the battle in a fresh session with `loop`; `prepare` sees the session once it is built (a window attaches
// its input and renderer there). Throws what the scene build throws.
BattleSummary PlayBattle(const BattleRunOptions& options, const FrameLoop& loop,
                         const std::function<void(BattleSession&)>& prepare = {});

// The same on the headless loop's fixed time step.
BattleSummary RunHeadlessBattle(const BattleRunOptions& options);

}  // namespace Quellfort::App
