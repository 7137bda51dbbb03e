// quellfort: the game's executable. Parses the flags, prepares the data folder and settings, and runs the
// chosen mode.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CommandLine.h"
#include "app/HeadlessBattle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/Settings.h"
#include "game/core/GameSettings.h"

namespace {

using Quellfort::App::Options;

// Settings: the --settings file when given, else the data folder's settings.json when it exists.
bool LoadSettings(const Options& o) {
    try {
        auto& settings = Engine::Settings::Global();
        if (!o.settingsFile.empty())
            settings.LoadFile(o.settingsFile);
        else
            settings.LoadFileIfExists(Engine::DataFolder::Get() / "settings.json");
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return false;
    }
}

bool PrepareDataFolder(const Options& o) {
    try {
        if (!o.dataDir.empty()) Engine::DataFolder::Set(o.dataDir);
        std::string error;
        if (!Engine::DataFolder::EnsureExists(&error)) {
            std::fprintf(stderr, "quellfort: cannot use the data folder: %s\n", error.c_str());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return false;
    }
}

int RunHeadless(const Options& o) {
    Engine::Runtime runtime;
    runtime.random.Seed(o.seed);
    runtime.scenes.Register("Boot", {{}, [](Engine::Scene&) { Engine::GameObject::Create("Boot"); }});
    runtime.scenes.LoadSceneNow("Boot");
    Engine::HeadlessLoopOptions loop;
    loop.maxFrames = o.frames >= 0 ? o.frames : 600;
    std::int64_t frames = Engine::HeadlessLoop(runtime).Run(loop);
    std::printf("{\"mode\":\"headless\",\"seed\":%llu,\"frames\":%lld,\"gameSeconds\":%.3f}\n",
                static_cast<unsigned long long>(o.seed), static_cast<long long>(frames), runtime.clock.time);
    return 0;
}

// The progress line: rewritten in place on a terminal, one line every few game seconds otherwise.
class ProgressLine {
public:
    ProgressLine() : _terminal(isatty(STDERR_FILENO) == 1) {}
    float Interval() const { return _terminal ? 0.25f : 5.0f; }
    void Show(const Quellfort::App::BattleProgress& p) {
        std::fprintf(stderr, "%st=%7.1fs  enemies left %3d (alive %2d)  HP %5.0f/%-5.0f  %-10s%s",
                     _terminal ? "\r" : "", p.gameSeconds, p.enemiesLeft, p.livingEnemies, p.playerHp,
                     p.playerTotalHp, p.state, _terminal ? "" : "\n");
        std::fflush(stderr);
        _shown = true;
    }
    void Finish() {
        if (_terminal && _shown) std::fputc('\n', stderr);
    }

private:
    bool _terminal;
    bool _shown = false;
};

int RunBattle(const Options& o, Quellfort::StageCategory category) {
    ProgressLine line;
    Quellfort::App::BattleRunOptions run;
    run.category = category;
    run.stageNum = o.stageNum;
    run.seed = o.seed;
    run.timeLimitSeconds = o.timeLimit;
    run.maxFrames = o.frames;
    run.progressInterval = line.Interval();
    run.progress = [&line](const Quellfort::App::BattleProgress& p) { line.Show(p); };
    try {
        Quellfort::App::BattleSummary summary = Quellfort::App::RunHeadlessBattle(run);
        line.Finish();
        std::printf("%s\n", summary.ToJson().dump().c_str());
        return 0;
    } catch (const std::exception& e) {
        line.Finish();
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = Quellfort::App::ParseCommandLine(args);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output << "\n";
        return parsed.exitCode;
    }
    const Options& o = *parsed.options;
    Engine::Log::SetVerbose(o.verbose);
    // An unknown stage is refused before anything is written.
    Quellfort::StageCategory category{};
    if (o.hasStage) {
        if (auto error = Quellfort::App::CheckStageSelection(o.stageCategory, o.stageNum, category)) {
            std::fprintf(stderr, "quellfort: %s\n", error->c_str());
            return 2;
        }
    }
    if (!PrepareDataFolder(o)) return 2;
    Quellfort::DefineGameSettings();
    if (!LoadSettings(o)) return 2;
    if (!o.headless) {
        Engine::Log::Warning("window mode is not built yet; running headless");
    }
    if (o.hasStage) return RunBattle(o, category);
    return RunHeadless(o);
}
