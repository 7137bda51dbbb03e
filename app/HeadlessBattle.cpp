/*
 * Plays one battle in a session of its own and returns its summary. PlayBattle owns the session,
 * the recorder and the test that ends the battle, while the loop passed in decides how frames are
 * run; RunHeadlessBattle supplies one with a fixed time step.
 */
#include "app/HeadlessBattle.h"

#include <optional>

#include "engine/input/InputService.h"
#include "engine/platform/HeadlessLoop.h"
#include "game/replay/BattleRecording.h"

namespace Quellfort::App {

BattleSummary PlayBattle(const BattleRunOptions& options, const FrameLoop& loop,
                         const std::function<void(BattleSession&)>& prepare) {
    BattleSession session({options.category, options.stageNum, options.seed, options.nobodyWatches});
    if (prepare) prepare(session);
    Engine::Runtime& runtime = session.runtime();
    // The recorder is attached after the caller's preparation and before the first frame, so it
    // misses no frame's input.
    std::optional<Replay::BattleRecorder> recorder;
    if (auto* input = runtime.GetService<Engine::InputService>(); input && options.recorded)
        recorder.emplace(*input, Replay::CaptureInfo(options.seed, options.category, options.stageNum,
                                                     options.nobodyWatches));
    double nextReport = 0;
    // The order counts: progress is reported before the stop tests, and beforeFrame comes last, so
    // a bot gives no input when a test here ends the battle.
    auto keepGoing = [&] {
        if (options.progress && runtime.clock.time >= nextReport) {
            options.progress(session.Progress());
            nextReport = runtime.clock.time + options.progressInterval;
        }
        if (options.stopAtResult && session.Finished()) return false;
        if (runtime.clock.time >= options.timeLimitSeconds) return false;
        if (options.keepPlaying && !options.keepPlaying()) return false;
        if (options.beforeFrame) options.beforeFrame();
        return true;
    };
    const std::int64_t frames = loop(runtime, options.maxFrames, keepGoing);
    // One more report regardless of the interval, so the last one shows the final state.
    if (options.progress) options.progress(session.Progress());
    BattleSummary summary = session.Summary(frames);
    if (recorder) options.recorded(recorder->Finish(summary.ToJson().dump()));
    return summary;
}

BattleSummary RunHeadlessBattle(const BattleRunOptions& options) {
    return PlayBattle(options, [&options](Engine::Runtime& runtime, std::int64_t maxFrames,
                                          const std::function<bool()>& keepGoing) {
        Engine::HeadlessLoopOptions loop;
        loop.frameTime = options.frameTime;
        loop.maxFrames = maxFrames;
        return Engine::HeadlessLoop(runtime).Run(loop, keepGoing);
    });
}

}  // namespace Quellfort::App
