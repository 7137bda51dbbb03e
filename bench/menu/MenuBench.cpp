// The main menu: how long a fresh process takes to show an interactive menu (target 0.5 s), and that going
// menu → battle → menu twenty times leaves memory and the object count where they were.
//
// Start-up is measured twice: inside a freshly forked process (window, content, menu scene, first frame drawn
// and finished by the GL driver: what the player waits for), and as the whole program taking a picture of the
// menu (with exec, loading and the PNG written). Each run is a new process, so nothing is warm; the median of
// several runs is reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/WindowBattle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderService.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/battle/QuellfortGame.h"
#include "game/content/Content.h"
#include "game/menu/MainMenu.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameSettings.h"
#include "game/scenes/menu/MenuScene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Runs = 7;

fs::path TemporaryFolder(const char* pattern) {
    std::string folder = (fs::temp_directory_path() / pattern).string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create a temporary folder");
    return folder;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// In the child: what the window game does before the player can tap, timed from the fork.
double ShowMenuOnce(const fs::path& dataFolder) {
    const auto start = Clock::now();
    Engine::DataFolder::Set(dataFolder);
    Quellfort::DefineGameSettings();
    Quellfort::MainMenu::DefineSettings();
    Engine::Window::UseOffscreenVideoWithoutDisplay();
    Engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    auto window = Quellfort::App::OpenWindowWithContent(options, error);
    if (!window) throw std::runtime_error("no window: " + error);
    Engine::Runtime runtime;
    Quellfort::Scenes::RegisterGameScenes(runtime);
    runtime.scenes.LoadSceneNow(Quellfort::Scenes::MenuSceneName);
    window->Attach(*runtime.GetService<Engine::InputService>());
    auto& render = runtime.AddService<Engine::RenderService>(runtime);
    render.SetFramebufferSize(window->drawableWidth(), window->drawableHeight());
    render.SetDevice(Engine::CreateGlRenderDevice());
    Engine::WindowLoop loop(runtime, *window);
    Engine::WindowLoopOptions once;
    once.maxFrames = 1;  // the offscreen driver's swap finishes the frame
    loop.Run(once);
    if (!Quellfort::MainMenu::Instance()) throw std::runtime_error("no main menu");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Forks a fresh process for one start-up and reads its time back through a pipe; negative on failure.
double StartUpInAFreshProcess() {
    const fs::path data = TemporaryFolder("quellfort-menu-bench-XXXXXX");
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        double seconds = -1;
        try {
            seconds = ShowMenuOnce(data);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "menu start-up: %s\n", e.what());
        }
        [[maybe_unused]] const ssize_t written = write(fds[1], &seconds, sizeof seconds);
        _exit(0);
    }
    close(fds[1]);
    double seconds = -1;
    if (read(fds[0], &seconds, sizeof seconds) != static_cast<ssize_t>(sizeof seconds)) seconds = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    fs::remove_all(data);
    return seconds;
}

void BM_MenuStartUpInProcess(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < Runs; ++i) {
            const double seconds = StartUpInAFreshProcess();
            if (seconds < 0) {
                state.SkipWithError("the menu did not come up");
                return;
            }
            runs.push_back(seconds);
        }
        state.SetIterationTime(Median(runs));
        state.counters["median_s"] = Median(runs);
        state.counters["worst_s"] = *std::max_element(runs.begin(), runs.end());
        state.counters["target_s"] = 0.5;
    }
}
BENCHMARK(BM_MenuStartUpInProcess)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole program: exec, window, content, the menu, one drawn frame and its PNG.
void BM_MenuPictureWholeProgram(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < Runs; ++i) {
            const fs::path data = TemporaryFolder("quellfort-menu-bench-XXXXXX");
            const std::string png = (data / "menu.png").string();
            std::vector<std::string> args = {QUELLFORT_PROGRAM, "--screenshot", png, "--scene", "menu",
                                             "--data-dir", data.string()};
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const auto start = Clock::now();
            const pid_t child = fork();
            if (child == 0) {
                const int null = ::open("/dev/null", O_WRONLY);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
                execv(argv[0], argv.data());
                _exit(127);
            }
            int status = 0;
            waitpid(child, &status, 0);
            runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(png);
            fs::remove_all(data);
            if (!ok) {
                state.SkipWithError("the program wrote no picture");
                return;
            }
        }
        state.SetIterationTime(Median(runs));
        state.counters["median_s"] = Median(runs);
    }
}
BENCHMARK(BM_MenuPictureWholeProgram)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The menu scene alone, with the content already made: building it and its first frame (headless).
void BM_MenuSceneBuildAndFirstFrame(benchmark::State& state) {
    const fs::path data = TemporaryFolder("quellfort-menu-bench-XXXXXX");
    Engine::DataFolder::Set(data);
    Quellfort::DefineGameSettings();
    Quellfort::MainMenu::DefineSettings();
    for (auto _ : state) {
        Engine::Runtime runtime;
        Quellfort::Scenes::RegisterGameScenes(runtime);
        runtime.scenes.LoadSceneNow(Quellfort::Scenes::MenuSceneName);
        runtime.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(Quellfort::MainMenu::Instance());
    }
    fs::remove_all(data);
}
BENCHMARK(BM_MenuSceneBuildAndFirstFrame)->Unit(benchmark::kMillisecond);

// Resident memory of this process, in MiB.
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void RunFrames(Engine::Runtime& runtime, const std::function<bool()>& until, int maxFrames) {
    Engine::HeadlessLoopOptions loop;
    loop.frameTime = 1.0f / 60.0f;
    loop.maxFrames = maxFrames;
    Engine::HeadlessLoop(runtime).Run(loop, [&] { return !until(); });
}

// One trip: the stage chosen on the menu, the battle under way, back to the menu as its result dialog does it.
void RoundTrip(Engine::Runtime& runtime) {
    Quellfort::MainMenu::Instance()->EnterStage(Quellfort::StageCategory::Basic, 1);
    RunFrames(runtime, [] {
        auto* game = Quellfort::QuellfortGame::Instance();
        return game && game->State() == Quellfort::QuellfortGame::BattleState::Playing;
    }, 600);
    RunFrames(runtime, [] { return false; }, 120);  // two seconds of battle
    Quellfort::GameManager::Instance().EnterMainMenu();
    RunFrames(runtime, [] { return Quellfort::MainMenu::Instance() != nullptr; }, 10);
    if (!Quellfort::MainMenu::Instance()) throw std::runtime_error("the menu did not come back");
}

// Twenty (and eighty) trips headless: memory after the first trip and after the last, and the objects alive on
// the menu then.
void BM_MenuBattleRoundTrips(benchmark::State& state) {
    const fs::path data = TemporaryFolder("quellfort-menu-bench-XXXXXX");
    Engine::DataFolder::Set(data);
    Quellfort::DefineGameSettings();
    Quellfort::MainMenu::DefineSettings();
    Quellfort::Content::RegisterContent();
    for (auto _ : state) {
        Engine::Runtime runtime;
        Quellfort::Scenes::RegisterGameScenes(runtime);
        runtime.scenes.LoadSceneNow(Quellfort::Scenes::MenuSceneName);
        RunFrames(runtime, [] { return false; }, 2);
        RoundTrip(runtime);
        const long menuObjects = Engine::GameObject::LiveCount();
        const double afterFirst = ResidentMiB();
        const int trips = static_cast<int>(state.range(0));
        for (int trip = 2; trip <= trips; ++trip) RoundTrip(runtime);
        const double afterLast = ResidentMiB();
        state.counters["rss_after_trip1_MiB"] = afterFirst;
        state.counters["rss_after_last_trip_MiB"] = afterLast;
        state.counters["rss_growth_MiB"] = afterLast - afterFirst;
        state.counters["objects_left_over"] = static_cast<double>(Engine::GameObject::LiveCount() - menuObjects);
    }
    fs::remove_all(data);
}
BENCHMARK(BM_MenuBattleRoundTrips)->Arg(20)->Arg(80)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
