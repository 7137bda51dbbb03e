// Ten times the enemies: the battle scene of advanced stage 100 with its composition raised until 300 or 1 000
// enemies live at once (the stage's own mix of kinds, spawned over and over through the enemy factory, the
// limit of living enemies lifted), nobody at the guns and the position unbreakable, so they all come ashore,
// walk, stop and fire. One simulation frame (logic, physics, navigation; no rendering) is timed at a time:
// p50 and p99 in milliseconds, with the units alive and the memory the process holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "bench/battle/BenchProcess.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavigationService.h"
#include "game/battle/QuellfortGame.h"
#include "game/core/StageConfig.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/scenes/BattleScene.h"
#include "game/services/KivRewardAdManager.h"
#include "game/services/OfflineRewardVideo.h"
#include "engine/platform/Settings.h"

namespace {

using namespace Quellfort;
using Clock = std::chrono::steady_clock;

constexpr int Stage = 100;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int SpawnsPerFrame = 4;           // the raised composition comes in this fast
constexpr double FillSeconds = 900;         // game time allowed to reach the crowd
constexpr double SettleSeconds = 5;         // then the crowd moves on a while before frames are timed
constexpr float UnbreakableHp = 1e9f;
constexpr int SpareAgents = 256;            // agents beyond the target the crowd has room for

class CrowdedBattle {
public:
    explicit CrowdedBattle(int units) : _units(units) {
        QuellfortBench::PrepareProcess();
        GameManager& manager = GameManager::Instance();
        manager.StageCategory = StageCategory::Advanced;
        manager.StageNum = Stage;
        _runtime.random.Seed(1);
        manager.InitPlatform();
        Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, true);
        // The crowd of the default service holds the game's 128 agents; this scene needs room for all of them.
        _runtime.AddService<Engine::NavigationService>(units + SpareAgents);
        _runtime.scenes.LoadSceneNow(Scenes::RegisterBattleScene(_runtime));
        Quipforge::KivRewardAdManager::Instance().Init();
        QuellfortGame* game = QuellfortGame::Instance();
        if (!game) throw std::logic_error("battle scene: no QuellfortGame after the build");
        game->limitEnemyCount = units + SpareAgents;
        _mix = QuellfortGame::BuildSpawnList(StageConfig::Instance().GetStageInfo(StageCategory::Advanced, Stage));
        if (_mix.empty()) throw std::logic_error("the stage spawns nothing");
    }

    // Runs frames until `units` enemies live and then SettleSeconds more; false when they never do.
    bool Fill() {
        while (Living() < _units) {
            if (_runtime.clock.time > FillSeconds) return false;
            Frame();
        }
        const double settleUntil = _runtime.clock.time + SettleSeconds;
        while (_runtime.clock.time < settleUntil) Frame();
        return true;
    }

    // Tops the crowd up (untimed), then returns the wall time of one frame.
    double TimedFrame() {
        TopUp();
        HoldPosition();
        const auto start = Clock::now();
        _runtime.Frame(FrameTime);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    static int Living() { return GameManager::Instance().GamePlayService().LivingEnemyCount(); }

private:
    void Frame() {
        TopUp();
        HoldPosition();
        _runtime.Frame(FrameTime);
    }

    // The raised composition: the stage's kinds in its own order, again and again, while fewer than the target
    // live (a troopship's passengers count once they are ashore).
    void TopUp() {
        EnemyFactory* factory = EnemyFactory::Instance();
        if (!factory) return;
        for (int i = 0; i < SpawnsPerFrame && Living() < _units; ++i) {
            const EnemyType kind = _mix[_next++ % _mix.size()];
            if (factory->HasTemplate(kind)) factory->SpawnEnemy(kind, Engine::Vector3::zero(), Engine::Quaternion::identity());
        }
    }

    static void HoldPosition() {
        Player* player = Player::Instance();
        if (!player || !player->health) return;
        Health& health = *player->health;
        if (health.TotalHp() < UnbreakableHp) health.Init(UnbreakableHp);
        health.SetHp(health.TotalHp());
    }

    Engine::Runtime _runtime;
    int _units;
    std::vector<EnemyType> _mix;
    std::size_t _next = 0;
};

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

void BM_Units(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    CrowdedBattle battle(units);
    if (!battle.Fill()) {
        state.SkipWithError("the crowd never reached its size");
        return;
    }
    std::vector<double> frameMs;
    double livingSum = 0;
    for (auto _ : state) {
        const double seconds = battle.TimedFrame();
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1e3);
        livingSum += CrowdedBattle::Living();
    }
    state.counters["p50_ms"] = Percentile(frameMs, 0.50);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = Percentile(frameMs, 1.0);
    state.counters["units"] = livingSum / static_cast<double>(frameMs.size());
    state.counters["rss_mb"] = QuellfortBench::ResidentMegabytes();
}
// 600 frames: 10 s of battle at 60 fps.
BENCHMARK(BM_Units)->Arg(300)->Arg(1000)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
