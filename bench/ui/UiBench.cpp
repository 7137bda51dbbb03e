// Building the UI draw list of the battle's real HUD at 1280×720 (what the renderer asks for every frame): the
// layout of every canvas, images, fills and every label's text layout and glyph quads, with the glyphs already in
// the atlas. Counters: vertices, triangles and batches of one list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/ui/UiDrawList.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/content/Content.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameSettings.h"
#include "game/battle/QuellfortGame.h"
#include "game/scenes/BattleScene.h"
#include "game/services/KivRewardAdManager.h"
#include "game/services/OfflineRewardVideo.h"

namespace {

using namespace Quellfort;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int WarmUpFrames = 600;  // ten seconds of battle: enemies on the compass and minimap

// The battle of basic stage 1 after ten seconds, for every run of the process (left for the process's end).
Engine::Runtime& SharedBattle() {
    static Engine::Runtime* runtime = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string folder = "/tmp/quellfort-ui-bench-XXXXXX";
        if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create a temporary data folder");
        Engine::DataFolder::Set(folder);
        std::string error;
        if (!Engine::DataFolder::EnsureExists(&error)) throw std::runtime_error("data folder: " + error);
        DefineGameSettings();
        Autoplay::DefineAutoplaySettings();
        Content::RegisterContent();
        Engine::Screen::SetSize(Width, Height);
        runtime = new Engine::Runtime();
        runtime->random.Seed(1);
        GameManager& manager = GameManager::Instance();
        manager.StageCategory = StageCategory::Basic;
        manager.StageNum = 1;
        manager.InitPlatform();
        Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, true);
        runtime->scenes.LoadSceneNow(Scenes::RegisterBattleScene(*runtime));
        Quipforge::KivRewardAdManager::Instance().Init();
        if (!QuellfortGame::Instance()) throw std::logic_error("battle scene: no QuellfortGame after the build");
        for (int i = 0; i < WarmUpFrames; ++i) runtime->Frame(FrameTime);
    });
    return *runtime;
}

void BM_BuildHudDrawList(benchmark::State& state) {
    Engine::Runtime& runtime = SharedBattle();
    Engine::UiDrawList list;
    Engine::BuildUiDrawList(runtime, list);  // glyphs rasterised once, outside the measurement
    for (auto _ : state) {
        Engine::BuildUiDrawList(runtime, list);
        benchmark::DoNotOptimize(list.indices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["triangles"] = static_cast<double>(list.indices.size() / 3);
    state.counters["batches"] = static_cast<double>(list.screenBatches.size() + list.worldBatches.size());
}
BENCHMARK(BM_BuildHudDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
