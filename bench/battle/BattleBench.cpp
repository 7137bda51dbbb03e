// The battle at full load: one simulation frame (logic, physics, navigation; no rendering) at the peak of
// advanced stage 100 with its percentiles, a whole headless battle of that stage (played by the autoplay bot,
// and undefended) as a multiple of real time, and the heap allocations of pooled projectiles in flight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <stdexcept>
#include <vector>

#include "app/HeadlessBattle.h"
#include "bench/battle/AllocationCounter.h"
#include "bench/battle/BenchProcess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/battle/QuellfortGame.h"
#include "game/enemies/Health.h"
#include "game/player/BulletFactory.h"
#include "game/player/BulletV2Base.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/GameSettings.h"
#include "game/scenes/BattleScene.h"
#include "game/services/KivRewardAdManager.h"
#include "game/services/OfflineRewardVideo.h"

namespace {

using namespace Quellfort;
using Clock = std::chrono::steady_clock;

constexpr int PeakStage = 100;
constexpr float FrameTime = 1.0f / 60.0f;
// The peak: the stage keeps close to 30 enemies alive (the spawner's limit) and, once the first ones are in
// range, some twenty projectiles in the air; the frames are timed from PeakGameSeconds on.
constexpr int PeakLivingEnemies = 25;
constexpr double PeakGameSeconds = 180;
constexpr double PeakSearchSeconds = 600;  // game time allowed for the stage to reach its peak
constexpr float UnbreakableHp = 1e9f;      // the position holds so the battle keeps going
constexpr std::uint64_t Seed = 1;

using QuellfortBench::PrepareProcess;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The battle scene of advanced stage 100 in its own runtime, built the way the headless battle builds it.
class PeakBattle {
public:
    PeakBattle() {
        PrepareProcess();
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

    // One frame with the position kept alive; the keeping is not part of the frame.
    void Frame() {
        HoldPosition();
        _runtime.Frame(FrameTime);
    }

    // Runs frames until the stage has its peak of living enemies; false when it never gets there.
    bool ReachPeak() {
        while (LivingEnemies() < PeakLivingEnemies || GameSeconds() < PeakGameSeconds) {
            if (_runtime.clock.time > PeakSearchSeconds) return false;
            Frame();
        }
        return true;
    }

    static int LivingEnemies() { return GameManager::Instance().GamePlayService().LivingEnemyCount(); }

    // Projectiles flying now: the active children under the factory's projectile parent.
    static int FlyingProjectiles() {
        BulletFactory* factory = BulletFactory::Instance();
        Engine::GameObject* parent = factory ? factory->bulletParent.Get() : nullptr;
        if (!parent) return 0;
        int count = 0;
        for (int i = 0; i < parent->transform().childCount(); ++i)
            if (parent->transform().GetChild(i).gameObject().activeInHierarchy()) ++count;
        return count;
    }

    double GameSeconds() const { return _runtime.clock.time; }

private:
    static void HoldPosition() {
        Player* player = Player::Instance();
        if (!player || !player->health) return;
        Health& health = *player->health;
        if (health.TotalHp() < UnbreakableHp) health.Init(UnbreakableHp);
        health.SetHp(health.TotalHp());
    }

    Engine::Runtime _runtime;
};

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

// One simulation frame at the peak; every frame is timed on its own and the distribution gives p50 and p99
// (milliseconds). Also reports the load the frames ran under and the heap allocations per frame.
void BM_PeakFrame(benchmark::State& state) {
    PeakBattle battle;
    if (!battle.ReachPeak()) {
        state.SkipWithError("advanced stage 100 never reached its peak of living enemies");
        return;
    }
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(state.max_iterations));
    double enemySum = 0, projectileSum = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t allocsBefore = QuellfortBench::HeapAllocationCount();
        const auto start = Clock::now();
        battle.Frame();
        const double seconds = Seconds(Clock::now() - start);
        allocations += QuellfortBench::HeapAllocationCount() - allocsBefore;
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1e3);
        enemySum += PeakBattle::LivingEnemies();
        projectileSum += PeakBattle::FlyingProjectiles();
    }
    const auto frames = static_cast<double>(frameMs.size());
    state.counters["p50_ms"] = Percentile(frameMs, 0.50);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = Percentile(frameMs, 1.0);
    state.counters["enemies"] = enemySum / frames;
    state.counters["projectiles"] = projectileSum / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}
// 1200 frames: 20 s of battle at 60 fps, enough samples for a stable 99th percentile.
BENCHMARK(BM_PeakFrame)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMicrosecond);

// A whole battle of advanced stage 100 played headless from start to result (or the time limit), scene build
// included: game seconds per wall second. "frames_x_real_time" leaves the one-off scene build out.
void RunWholeBattle(benchmark::State& state, bool withBot) {
    PrepareProcess();
    App::BattleRunOptions options;
    options.category = StageCategory::Advanced;
    options.stageNum = PeakStage;
    options.seed = Seed;
    App::BattleSummary summary;
    double wallSeconds = 0, buildSeconds = 0;
    for (auto _ : state) {
        std::optional<Autoplay::AutoplayBot> bot;
        if (withBot) {
            bot.emplace(Autoplay::AutoplayBot::DefaultSkill, Seed, Autoplay::ContinueAnswer::Watch);
            options.beforeFrame = [&bot] { bot->Tick(); };
        }
        const auto start = Clock::now();
        bool built = false;
        // The first progress report comes once the scene is built, before the first frame.
        options.progress = [&](const App::BattleProgress&) {
            if (!built) buildSeconds = Seconds(Clock::now() - start);
            built = true;
        };
        summary = App::RunHeadlessBattle(options);
        wallSeconds = Seconds(Clock::now() - start);
        state.SetIterationTime(wallSeconds);
    }
    state.counters["x_real_time"] = summary.gameSeconds / wallSeconds;
    state.counters["frames_x_real_time"] = summary.gameSeconds / (wallSeconds - buildSeconds);
    state.counters["build_s"] = buildSeconds;
    state.counters["game_s"] = summary.gameSeconds;
    state.counters["wall_s"] = wallSeconds;
    state.counters["kills"] = summary.killCount;
    state.counters["enemies"] = summary.totalEnemies;
    state.SetLabel(summary.result);
}

void BM_WholeBattleWithBot(benchmark::State& state) { RunWholeBattle(state, true); }
BENCHMARK(BM_WholeBattleWithBot)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same battle with nobody at the position: the enemies' side of the load alone, up to the loss.
void BM_WholeBattleUndefended(benchmark::State& state) { RunWholeBattle(state, false); }
BENCHMARK(BM_WholeBattleUndefended)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int FlightProjectiles = 100;
constexpr int FlightFrames = 240;  // 4 s, inside the projectiles' lifetime

// Fires pooled player projectiles from the position up and over the sea, where they hit nothing.
std::vector<BulletV2Base*> FireIntoTheSky(int count) {
    std::vector<BulletV2Base*> bullets;
    bullets.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        BulletV2Base& bullet = BulletFactory::Instance()->CreatePlayerBulletV2();
        bullet.DamageValue = 1;
        const float spread = static_cast<float>(i - count / 2);
        bullet.Fire({spread, 60, 0}, {spread * 0.5f, 40, 120});
        bullets.push_back(&bullet);
    }
    return bullets;
}

// Heap allocations of projectile flight in steady play: the pool is warmed by one volley that flies and goes
// back, then a second volley is taken from the pool and flown for FlightFrames frames, each frame stepping every
// projectile. Counts the allocations of the flight steps and, separately, of taking a warm volley from the pool.
void BM_ProjectileFlightAllocations(benchmark::State& state) {
    PeakBattle battle;
    FireIntoTheSky(FlightProjectiles);
    for (int i = 0; i < 11 * 60; ++i) battle.Frame();  // the warm-up volley outlives its 10 s lifetime
    std::uint64_t flightAllocations = 0, reuseAllocations = 0;
    for (auto _ : state) {
        const std::uint64_t beforeReuse = QuellfortBench::HeapAllocationCount();
        std::vector<BulletV2Base*> bullets = FireIntoTheSky(FlightProjectiles);
        reuseAllocations += QuellfortBench::HeapAllocationCount() - beforeReuse - 1;  // the vector's own buffer
        const std::uint64_t beforeFlight = QuellfortBench::HeapAllocationCount();
        for (int frame = 0; frame < FlightFrames; ++frame)
            for (BulletV2Base* bullet : bullets) bullet->Update();
        flightAllocations += QuellfortBench::HeapAllocationCount() - beforeFlight;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["flight_allocs"] = static_cast<double>(flightAllocations) / runs;
    state.counters["pool_reuse_allocs"] = static_cast<double>(reuseAllocations) / runs;
    state.counters["projectile_frames"] = FlightProjectiles * FlightFrames;
}
BENCHMARK(BM_ProjectileFlightAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
