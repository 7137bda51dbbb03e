// quellfort: the game's executable. Parses the flags, prepares the data folder and settings, and runs the
// chosen mode.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/AudioSetup.h"
#include "app/Campaign.h"
#include "app/CommandLine.h"
#include "app/HeadlessBattle.h"
#include "app/MenuGame.h"
#include "app/ReplayRun.h"
#include "app/WindowBattle.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/core/GameConfig.h"
#include "game/menu/MainMenu.h"
#include "game/progression/AesEncryptUtils.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/GameSettings.h"

namespace {

using Quellfort::App::Options;

// When the program started, for the time to the first drawn frame.
const auto g_programStart = std::chrono::steady_clock::now();

// Settings: the --settings file when given, else the data folder's settings.json when it exists.
// The save file's key is checked here, with the file it came from named, so a wrong one is a usage error before
// anything runs instead of a failure when the first battle opens the save.
bool LoadSettings(const Options& o) {
    try {
        auto& settings = Engine::Settings::Global();
        const std::filesystem::path file =
            !o.settingsFile.empty() ? std::filesystem::path(o.settingsFile) : Engine::DataFolder::Get() / "settings.json";
        const bool loaded = !o.settingsFile.empty() ? (settings.LoadFile(file), true) : settings.LoadFileIfExists(file);
        Quellfort::SetSettingsFile(file);  // the options screen saves where the settings came from
        const char* keySetting = Quellfort::Platform::AppPlatformService::AesKeySetting;
        if (!Kiv::Utils::AesEncryptUtils::IsValidKey(settings.GetString(keySetting))) {
            std::fprintf(stderr, "quellfort: %s: the setting %s must be 16, 24 or 32 bytes of UTF-8 text\n",
                         loaded ? file.string().c_str() : "settings", keySetting);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return false;
    }
}

bool PrepareDataFolder(const Options& o) {
    try {
        Engine::DataFolder::Configure(Quellfort::GameConfig::DATA_FOLDER_NAME,
                                      Quellfort::GameConfig::DATA_FOLDER_VARIABLE);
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
        std::fprintf(stderr, "%st=%7.1fs  enemies left %3d (on the field %2d)  HP %5.0f/%-5.0f  %-10s%s",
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

Quellfort::App::BattleRunOptions BattleOptions(const Options& o, Quellfort::StageCategory category, int stageNum,
                                               ProgressLine& line) {
    Quellfort::App::BattleRunOptions run;
    run.category = category;
    run.stageNum = stageNum;
    run.seed = o.seed;
    run.timeLimitSeconds = o.timeLimit;
    run.maxFrames = o.frames;
    run.progressInterval = line.Interval();
    run.progress = [&line](const Quellfort::App::BattleProgress& p) { line.Show(p); };
    run.recorded = [](Quellfort::Replay::Replay&& replay) { Quellfort::App::SaveReplay(replay); };
    return run;
}

// The bot, when it plays, gives its input before every frame.
std::unique_ptr<Quellfort::Autoplay::AutoplayBot> MakeBot(const Options& o, std::uint64_t seed) {
    if (!o.autoplay) return nullptr;
    return std::make_unique<Quellfort::Autoplay::AutoplayBot>(o.autoplaySkill,
                                                              Quellfort::Autoplay::AutoplayBot::SeedFor(seed),
                                                              Quellfort::Autoplay::ContinueAnswerFromSettings());
}

Quellfort::App::BattleSummary PlayBattle(Quellfort::App::BattleRunOptions run, const Options& o) {
    auto bot = MakeBot(o, run.seed);
    if (bot) run.beforeFrame = [&bot] { bot->Tick(); };
    return Quellfort::App::RunHeadlessBattle(run);
}

Engine::GlApi GlApiOf(const Options& o) {
    if (o.glApi == "core") return Engine::GlApi::Core33;
    if (o.glApi == "es") return Engine::GlApi::Es30;
    return Engine::GlApi::Auto;
}

// The summary as a person reads it at the end of the demo.
void PrintReadable(const Quellfort::App::BattleSummary& s) {
    std::printf("Stage %s %d (enemy strength %.2f): %s", s.category.c_str(), s.stageNum, s.strength,
                s.result.c_str());
    if (s.result == "win") std::printf(", %d star%s", s.stars, s.stars == 1 ? "" : "s");
    std::printf("\n  time %.1f s of game time (%lld frames), continues %d\n", s.gameSeconds,
                static_cast<long long>(s.frames), s.continues);
    std::printf("  kills %d of %d:", s.killCount, s.totalEnemies);
    for (const auto& [kind, count] : s.kills) std::printf(" %s %d", kind.c_str(), count);
    std::printf("\n  health %.0f / %.0f, bonus points %d, ability points added %d\n", s.playerHp, s.playerTotalHp,
                s.bonusPoints, s.addedAbilityPoints);
}

void PrintSummary(const Quellfort::App::BattleSummary& summary, const Options& o) {
    if (o.readableSummary)
        PrintReadable(summary);
    else
        std::printf("%s\n", summary.ToJson().dump().c_str());
}

int RunBattle(const Options& o, Quellfort::StageCategory category) {
    ProgressLine line;
    try {
        // The replay is written while the battle's world is torn down; it is on disk before the summary shows.
        Quellfort::App::ReplayInBackground replay;
        Quellfort::App::BattleRunOptions run = BattleOptions(o, category, o.stageNum, line);
        run.recorded = [&replay](Quellfort::Replay::Replay&& r) { replay.Start(std::move(r)); };
        Quellfort::App::BattleSummary summary = PlayBattle(std::move(run), o);
        replay.Finish();
        line.Finish();
        PrintSummary(summary, o);
        return 0;
    } catch (const std::exception& e) {
        line.Finish();
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return 1;
    }
}

// The battle in a window: a person plays it (or watches the bot) until the window closes, Ctrl+C or SIGTERM;
// every change is saved as it happens, so leaving between two frames loses nothing.
int RunWindow(const Options& o, Quellfort::StageCategory category) {
    Engine::WindowOptions windowOptions;
    windowOptions.width = o.windowWidth;
    windowOptions.height = o.windowHeight;
    windowOptions.fullscreen = o.fullscreen;
    windowOptions.api = GlApiOf(o);
    std::string error;
    const auto sound = Quellfort::App::OpenSoundOutput(o.mute);  // before the first scene is built
    auto window = Quellfort::App::OpenWindowWithContent(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "quellfort: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    Engine::Log::Info(window->Describe());
    ProgressLine line;
    try {
        Quellfort::App::BattleRunOptions run = BattleOptions(o, category, o.stageNum, line);
        run.progress = nullptr;  // the window shows the battle
        auto bot = MakeBot(o, run.seed);
        if (bot) run.beforeFrame = [&bot] { bot->Tick(); };
        Engine::WindowLoopOptions loop;
        loop.fpsOverlay = o.fpsOverlay;
        Quellfort::App::FollowPlayerOptions(loop, *window);
        Engine::WindowLoopStats stats;
        Quellfort::App::BattleSummary summary =
            Quellfort::App::RunWindowBattleWithReplays(run, *window, loop, &stats);
        const double firstFrame =
            stats.frames > 0 ? std::chrono::duration<double>(stats.firstFrameShown - g_programStart).count() : 0;
        std::fprintf(stderr,
                     "quellfort: %lld frames in %.1f s, mean frame %.2f ms, worst %.1f ms, first frame shown %.2f s "
                     "after start%s\n",
                     static_cast<long long>(stats.frames), stats.seconds, stats.meanFrameMs, stats.worstFrameMs,
                     firstFrame, stats.quitRequested ? " (window closed)" : "");
        PrintSummary(summary, o);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return 1;
    }
}

// A replay in the window at --replay-speed; the summary of what was shown goes to stdout.
int RunReplayWindow(const Options& o, const Quellfort::Replay::Replay& replay) {
    Engine::WindowOptions windowOptions;
    windowOptions.width = o.windowWidth;
    windowOptions.height = o.windowHeight;
    windowOptions.fullscreen = o.fullscreen;
    windowOptions.api = GlApiOf(o);
    std::string error;
    const auto sound = Quellfort::App::OpenSoundOutput(o.mute);
    auto window = Quellfort::App::OpenWindowWithContent(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "quellfort: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    const Quellfort::App::WindowReplayResult result =
        Quellfort::App::PlayReplayInWindow(replay, *window, o.replaySpeed, false, o.frames);
    PrintSummary(result.summary, o);
    return 0;
}

// A recorded battle played again. It runs in a scratch data folder with the recorded player's record, so it
// touches nothing of the player's; headless, its summary must be the recorded one, byte for byte.
int RunReplay(const Options& o) {
    Quellfort::DefineGameSettings();
    Quellfort::Autoplay::DefineAutoplaySettings();
    if (!LoadSettings(o)) return 2;
    const Quellfort::Replay::ReadResult read = Quellfort::App::LoadPlayableReplay(o.replayFile);
    if (!read.replay) {
        std::fprintf(stderr, "quellfort: cannot play the replay %s: %s\n", o.replayFile.c_str(), read.error.c_str());
        return 2;
    }
    try {
        if (!o.headless && Engine::Window::HasDisplay()) return RunReplayWindow(o, *read.replay);
        const Quellfort::App::BattleSummary summary = Quellfort::App::PlayReplayHeadless(*read.replay);
        PrintSummary(summary, o);
        if (summary.ToJson().dump() != read.replay->summary) {
            std::fprintf(stderr, "quellfort: the replay ended differently from the recorded battle\n");
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return 1;
    }
}

int RunScreenshot(const Options& o, Quellfort::StageCategory category) {
    Quellfort::App::ScreenshotRequest request;
    request.file = o.screenshotFile;
    request.category = category;
    request.stageNum = o.stageNum;
    request.seed = o.seed;
    request.atSeconds = o.screenshotAt;
    if (const Quellfort::App::GalleryShot* shot = Quellfort::App::FindGalleryShot(o.gallery)) {
        request.gallery = shot->setUp;
        if (o.screenshotMoment.empty() && o.screenshotAt == 0) request.atSeconds = shot->startSeconds;
    }
    if (o.screenshotMoment == "continue") request.moment = Quellfort::App::ScreenshotMoment::Continue;
    if (o.screenshotMoment == "result") request.moment = Quellfort::App::ScreenshotMoment::Result;
    request.width = o.screenshotWidth;
    request.height = o.screenshotHeight;
    request.api = GlApiOf(o);
    auto bot = MakeBot(o, o.seed);
    if (bot) request.beforeFrame = [&bot] { bot->Tick(); };
    try {
        const Quellfort::App::ScreenshotResult r = Quellfort::App::TakeScreenshot(request);
        if (!r.written) {
            std::fprintf(stderr, "quellfort: no screenshot: %s\n", r.error.c_str());
            return 1;
        }
        Engine::Log::Info(r.context);
        std::printf("%s\n", request.file.string().c_str());
        std::fprintf(stderr, "quellfort: screenshot at %.2f s of game time (%s), %dx%d\n", r.gameSeconds,
                     r.state.c_str(), r.width, r.height);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return 1;
    }
}

// Peak resident memory of the process so far, in MiB.
double PeakMemoryMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// After a battle every object it made must be gone again: its runtime is destroyed with the battle.
bool ReportResources(int battle, long baseline) {
    const long live = Engine::GameObject::LiveCount();
    std::fprintf(stderr, "resources after battle %d: %ld objects alive (%ld on the new menu), peak memory %.1f MiB\n",
                 battle, live, baseline, PeakMemoryMiB());
    if (live == baseline) return true;
    std::fprintf(stderr, "quellfort: %ld objects outlived their battle\n", live - baseline);
    return false;
}

// The campaign through the menus (app/Campaign.h); with --report-resources it also checks after every battle that
// nothing of it outlived its scene: back on the menu, as many objects are alive as on the menu before the first.
int RunCampaign(const Options& o) {
    long baselineObjects = 0;
    Quellfort::App::CampaignOptions campaign;
    campaign.seed = o.seed;
    campaign.retries = o.campaignRetries;
    campaign.skill = o.autoplaySkill;
    campaign.timeLimitSeconds = o.timeLimit;
    int battles = 0;
    campaign.afterMenuBuilt = [&] { baselineObjects = Engine::GameObject::LiveCount(); };
    campaign.afterBattle = [&](const Quellfort::App::BattleSummary&, const nlohmann::json&) {
        ++battles;
        return !o.reportResources || ReportResources(battles, baselineObjects);
    };
    try {
        const Quellfort::App::CampaignResult result = Quellfort::App::RunCampaign(campaign);
        return result.complete || result.last.value("campaign", "") == "quit" ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return 1;
    }
}

// A picture of a screen of the main menu (--scene).
int RunMenuScreenshot(const Options& o) {
    const Quellfort::App::MenuShotRequest request{o.screenshotFile, o.menuScene, o.screenshotWidth, o.screenshotHeight,
                                                  GlApiOf(o)};
    try {
        const std::string error = Quellfort::App::TakeMenuScreenshot(request);
        if (!error.empty()) {
            std::fprintf(stderr, "quellfort: no screenshot: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return 1;
    }
    std::printf("%s\n", request.file.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Large blocks (meshes, trees, files read) come from the heap and freed memory stays there for the next one:
    // a block mapped on its own, or a heap given back, costs a fault per page each time it is touched anew.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = Quellfort::App::ParseCommandLine(args);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output << "\n";
        return parsed.exitCode;
    }
    const Options& o = *parsed.options;
    Engine::Log::SetVerbose(o.verbose);
    // An unknown stage is refused before anything is written.
    Quellfort::StageCategory category = Quellfort::StageCategory::Basic;
    if (o.hasStage) {
        if (auto error = Quellfort::App::CheckStageSelection(o.stageCategory, o.stageNum, category)) {
            std::fprintf(stderr, "quellfort: %s\n", error->c_str());
            return 2;
        }
    }
    if (!PrepareDataFolder(o)) return 2;
    // A replay writes nothing into the data folder, so it may run beside a game on the same folder.
    if (!o.replayFile.empty()) return RunReplay(o);
    // One running game per data folder: two would each overwrite the other's battle results.
    std::string lockError;
    std::optional<Engine::DataFolderLock> folderLock =
        Engine::DataFolderLock::Acquire(Engine::DataFolder::Get(), &lockError);
    if (!folderLock) {
        std::fprintf(stderr, "quellfort: %s\n", lockError.c_str());
        return 2;
    }
    // Saves are written in the background; each one is on disk before the folder's lock is let go.
    struct SavesWrittenAtExit {
        ~SavesWrittenAtExit() { Engine::Files::WaitForBackgroundWrites(); }
    } savesWritten;
    Quellfort::DefineGameSettings();
    Quellfort::Autoplay::DefineAutoplaySettings();
    Quellfort::MainMenu::DefineSettings();
    if (!LoadSettings(o)) return 2;
    // A drawn battle without --stage plays basic 1.
    Options drawn = o;
    if (!o.hasStage) drawn.stageNum = 1;
    if (!o.screenshotFile.empty() && !o.menuScene.empty()) return RunMenuScreenshot(o);
    if (!o.screenshotFile.empty()) return RunScreenshot(drawn, category);
    if (o.campaign) return RunCampaign(o);
    if (!o.headless) {
        // The window opens on the main menu; --stage or --autoplay go straight into that battle.
        if (Engine::Window::HasDisplay())
            return o.hasStage || o.autoplay ? RunWindow(drawn, category) : Quellfort::App::RunWindowGame(o, GlApiOf(o));
        Engine::Log::Warning("no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless");
    }
    if (o.hasStage) return RunBattle(o, category);
    return RunHeadless(o);
}
