// Drawing the battle at full load: the peak of advanced stage 100 (played by the autoplay bot, the position kept
// alive) with its HUD at 1280×720 on two software-GL threads in an offscreen window, frame by frame: the median
// and 99th percentile frame time and the fps at render scale 1.0 and at the default scale, draw calls and
// triangles per frame, and — run in the same process's turn, on the same machine — the bare reference frame
// (reference_frame.cpp beside this file) as the yardstick the game's frame at scale 1.0 is divided by.
//
// QUELLFORT_RENDER_SHOT=FILE.png writes the first measured frame of each run as a picture to look at.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderService.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/content/Content.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/GameSettings.h"
#include "game/battle/QuellfortGame.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/scenes/BattleScene.h"
#include "game/services/KivRewardAdManager.h"
#include "game/services/OfflineRewardVideo.h"

#ifndef QUELLFORT_REFERENCE_FRAME
#error "QUELLFORT_REFERENCE_FRAME must name the reference frame program"
#endif

namespace {

using namespace Quellfort;
using Clock = std::chrono::steady_clock;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int PeakStage = 100;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int PeakLivingEnemies = 25;
constexpr double PeakGameSeconds = 180;
constexpr double PeakSearchSeconds = 600;
constexpr float UnbreakableHp = 1e9f;
constexpr std::uint64_t Seed = 1;
constexpr int MeasuredFrames = 300;
constexpr int ReferenceFrames = 300;

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

// User and system time of the whole process, every thread's, in milliseconds.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The offscreen window and its GL context, made once for the process with Mesa on two threads.
class OffscreenWindow {
public:
    static OffscreenWindow& Get() {
        static OffscreenWindow window;
        return window;
    }
    void Present() {
        SDL_GL_SwapWindow(_window);
        _finish();  // the frame is done only when the rasteriser is
    }

private:
    OffscreenWindow() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        _window = SDL_CreateWindow("render bench", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window || !SDL_GL_CreateContext(_window))
            throw std::runtime_error(std::string("no GL context: ") + SDL_GetError());
        SDL_GL_SetSwapInterval(0);
        _finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    }
    SDL_Window* _window = nullptr;
    void (*_finish)() = nullptr;
};

void PrepareProcess() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string folder = "/tmp/quellfort-render-bench-XXXXXX";
        if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create a temporary data folder");
        Engine::DataFolder::Set(folder);
        std::string error;
        if (!Engine::DataFolder::EnsureExists(&error)) throw std::runtime_error("data folder: " + error);
        DefineGameSettings();
        Autoplay::DefineAutoplaySettings();
        Content::RegisterContent();
    });
}

// The battle of advanced stage 100 at its peak, drawn by the real renderer.
class PeakRender {
public:
    PeakRender() : _bot(Autoplay::AutoplayBot::DefaultSkill, Autoplay::AutoplayBot::SeedFor(Seed)) {
        OffscreenWindow::Get();
        PrepareProcess();
        Engine::Screen::SetSize(Width, Height);
        GameManager& manager = GameManager::Instance();
        manager.StageCategory = StageCategory::Advanced;
        manager.StageNum = PeakStage;
        _runtime.random.Seed(Seed);
        manager.InitPlatform();
        Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, true);
        _runtime.scenes.LoadSceneNow(Scenes::RegisterBattleScene(_runtime));
        Quipforge::KivRewardAdManager::Instance().Init();
        if (!QuellfortGame::Instance()) throw std::logic_error("battle scene: no QuellfortGame after the build");
    }

    bool ReachPeak() {
        while (GameManager::Instance().GamePlayService().LivingEnemyCount() < PeakLivingEnemies ||
               _runtime.clock.time < PeakGameSeconds) {
            if (_runtime.clock.time > PeakSearchSeconds) return false;
            Frame();
        }
        return true;
    }

    // The renderer joins once the peak is reached, so the way there runs at headless speed.
    Engine::RenderService& AttachRenderer() {
        if (!_render) {
            const auto start = Clock::now();
            _render = &_runtime.AddService<Engine::RenderService>(_runtime);
            _render->SetDevice(Engine::CreateGlRenderDevice());
            _render->SetFramebufferSize(Width, Height);
            _render->lighting = Content::BayLighting();
            deviceMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            Frame();
            OffscreenWindow::Get().Present();
            firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count() - deviceMs;
        }
        return *_render;
    }

    double deviceMs = 0;      // creating the device: its shaders compiled and warmed
    double firstFrameMs = 0;  // the first frame drawn with it (every mesh uploaded)

    void Frame() {
        HoldPosition();
        _bot.Tick();
        _runtime.Frame(FrameTime);
    }

private:
    static void HoldPosition() {
        Player* player = Player::Instance();
        if (!player || !player->health) return;
        Health& health = *player->health;
        if (health.TotalHp() < UnbreakableHp) health.Init(UnbreakableHp);
        health.SetHp(health.TotalHp());
    }

    Engine::Runtime _runtime;
    Autoplay::AutoplayBot _bot;
    Engine::RenderService* _render = nullptr;
};

// One battle for every run of the process, left for the process's end to reclaim: torn down by a static
// destructor it would outlive the game's own singletons it talks to.
PeakRender* SharedBattle() {
    static PeakRender* battle = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        battle = new PeakRender();
        if (!battle->ReachPeak()) battle = nullptr;
    }
    return battle;
}

void WriteShot(Engine::RenderService& render, float scale) {
    const char* path = std::getenv("QUELLFORT_RENDER_SHOT");
    if (!path) return;
    std::string file = path;
    if (scale < 1.0f && file.size() > 4)
        file.insert(file.size() - 4, "_" + std::to_string(static_cast<int>(scale * 100 + 0.5f)));
    const std::vector<std::uint8_t> rgba = render.ReadPixels();
    if (!rgba.empty()) stbi_write_png(file.c_str(), Width, Height, 4, rgba.data(), Width * 4);
}

// What the last frame drew, one line per draw run, to see where the triangles go.
void ListItems(const Engine::FrameDrawData& frame) {
    auto list = [](const char* pass, const std::vector<Engine::DrawItem>& items) {
        for (const Engine::DrawItem& item : items) {
            const Engine::MeshData& mesh = Engine::MeshOf(item.mesh);
            std::fprintf(stderr, "%s mesh %d (%zu triangles) material %d kind %d depth %.1f\n", pass, item.mesh,
                         mesh.indices.size() / 3, item.material,
                         static_cast<int>(Engine::MaterialOf(item.material).kind), item.depth);
        }
    };
    list("opaque", frame.opaque);
    list("sea", frame.sea);
    list("transparent", frame.transparent);
}

// Frames of the peak battle at one render scale: the whole frame (game logic, gathering, drawing) until the
// rasteriser is done, as a player's frame.
void RenderPeak(benchmark::State& state, float scale) {
    PeakRender* battle = SharedBattle();
    if (!battle) {
        state.SkipWithError("advanced stage 100 never reached its peak of living enemies");
        return;
    }
    Engine::RenderService& render = battle->AttachRenderer();
    render.renderScale = scale;
    for (int i = 0; i < 10; ++i) {  // warm: the scaled target, uploads, shader variants
        battle->Frame();
        OffscreenWindow::Get().Present();
    }
    std::vector<double> frameMs;
    double drawCalls = 0, triangles = 0, particles = 0;
    bool shot = false;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        const auto start = Clock::now();
        battle->Frame();
        if (!shot) WriteShot(render, scale);
        shot = true;
        const auto submitted = Clock::now();
        OffscreenWindow::Get().Present();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (std::getenv("QUELLFORT_RENDER_TRACE"))
            std::fprintf(stderr, "frame %zu: %.2f ms (frame %.2f, present %.2f) particles %d\n", frameMs.size(),
                         seconds * 1e3, std::chrono::duration<double, std::milli>(submitted - start).count(),
                         std::chrono::duration<double, std::milli>(Clock::now() - submitted).count(),
                         render.lastFrame().particleCount);
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1e3);
        const Engine::RenderStats stats = render.device()->LastStats();
        drawCalls += stats.drawCalls;
        triangles += static_cast<double>(stats.triangles);
        particles += render.lastFrame().particleCount;
    }
    if (std::getenv("QUELLFORT_RENDER_ITEMS")) ListItems(render.lastFrame());
    const auto frames = static_cast<double>(frameMs.size());
    const double cpuMs = (ProcessCpuMs() - cpuBefore) / frames;
    const double p50 = Percentile(frameMs, 0.5);
    // CPU time of every thread (the rasteriser's included) per frame: steadier than wall time on a busy machine.
    state.counters["cpu_ms"] = cpuMs;
    state.counters["scale"] = scale;
    state.counters["device_ms"] = battle->deviceMs;
    state.counters["first_frame_ms"] = battle->firstFrameMs;
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["fps"] = 1000.0 / p50;
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["triangles"] = triangles / frames;
    state.counters["particles"] = particles / frames;
}

void BM_RenderPeakFullScale(benchmark::State& state) { RenderPeak(state, 1.0f); }
BENCHMARK(BM_RenderPeakFullScale)->UseManualTime()->Iterations(MeasuredFrames)->Unit(benchmark::kMillisecond);

void BM_RenderPeakDefaultScale(benchmark::State& state) {
    RenderPeak(state, Engine::RenderService::DefaultRenderScale);
}
BENCHMARK(BM_RenderPeakDefaultScale)->UseManualTime()->Iterations(MeasuredFrames)->Unit(benchmark::kMillisecond);

// Lower scales (percent), the measurements the default was chosen by.
void BM_RenderPeakAtScale(benchmark::State& state) { RenderPeak(state, static_cast<float>(state.range(0)) / 100); }
BENCHMARK(BM_RenderPeakAtScale)->Arg(75)->Arg(50)->UseManualTime()->Iterations(MeasuredFrames)
    ->Unit(benchmark::kMillisecond);

// The bare reference program, run as its own process with the same two threads and offscreen driver; its
// median frame time is read from its one output line.
void BM_ReferenceFrame(benchmark::State& state) {
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 '") +
                                QUELLFORT_REFERENCE_FRAME + "' --frames " + std::to_string(ReferenceFrames) +
                                " 2>/dev/null";
    double median = 0, referenceCpuMs = 0;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("cannot start the reference frame program");
            return;
        }
        char line[512] = {};
        std::string output;
        while (std::fgets(line, sizeof line, pipe)) output += line;
        const int status = pclose(pipe);
        const auto at = output.find("median_ms=");
        if (status != 0 || at == std::string::npos) {
            state.SkipWithError(("the reference frame program failed: " + output).c_str());
            return;
        }
        median = std::stod(output.substr(at + 10));
        const auto cpu = output.find("cpu_ms_per_frame=");
        if (cpu != std::string::npos) referenceCpuMs = std::stod(output.substr(cpu + 17));
        state.SetIterationTime(median / 1e3);
    }
    state.counters["ref_ms"] = median;
    state.counters["ref_cpu_ms"] = referenceCpuMs;
    state.counters["ref_fps"] = 1000.0 / median;
}
BENCHMARK(BM_ReferenceFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
