#include "app/HeadlessBattle.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/Settings.h"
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

namespace Quellfort::App {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

const char* StateName(QuellfortGame::BattleState state) {
    switch (state) {
        case QuellfortGame::BattleState::Idle: return "idle";
        case QuellfortGame::BattleState::Playing: return "playing";
        case QuellfortGame::BattleState::WaitingForContinue: return "continue?";
        case QuellfortGame::BattleState::Ending: return "ending";
    }
    return "";
}

void ReadPlayer(float& hp, float& totalHp) {
    hp = totalHp = 0;
    if (Player* player = Player::Instance(); player && player->health) {
        hp = player->health->Hp();
        totalHp = player->health->TotalHp();
    }
}

// The living enemy units in the scene (the play state's own living count runs below zero once carriers have
// unloaded, so it says little to someone watching).
int EnemiesOnTheField() {
    const EnemyFactory* factory = EnemyFactory::Instance();
    if (!factory) return 0;
    const auto enemies = factory->GetAllEnemies();
    return enemies ? static_cast<int>(enemies->size()) : 0;
}

BattleProgress Progress(const Engine::Runtime& runtime, const QuellfortGame* game) {
    const GamePlayService& play = GameManager::Instance().GamePlayService();
    BattleProgress p;
    p.gameSeconds = runtime.clock.time;
    p.frames = runtime.clock.frameCount;
    p.enemiesLeft = play.SurplusEnemyCount();
    p.livingEnemies = EnemiesOnTheField();
    ReadPlayer(p.playerHp, p.playerTotalHp);
    p.state = game ? StateName(game->State()) : "no driver";
    return p;
}

BattleSummary Summarise(const Engine::Runtime& runtime, const QuellfortGame* game,
                        const StageConfig::StageInfo& stage, std::int64_t frames) {
    const GamePlayService& play = GameManager::Instance().GamePlayService();
    BattleSummary s;
    s.category = stage.category == StageCategory::Advanced ? "advanced" : "basic";
    s.stageNum = stage.stageNum;
    s.strength = stage.enemyStrengthenValue;
    s.totalEnemies = play.SurplusEnemyCount() + play.KillEnemyCount();
    s.totalCompleteValue = play._totalCompleteValue;
    for (const auto& [kind, count] : play.EnemyKillCountDict()) s.kills[EnemyTypeName(kind)] = count;
    s.killCount = play.KillEnemyCount();
    s.completeValue = play._currentCompleteValue;
    ReadPlayer(s.playerHp, s.playerTotalHp);
    s.gameSeconds = runtime.clock.time;
    s.frames = frames;
    s.navMeshBakeSeconds = Scenes::LastNavMeshBakeSeconds();
    if (game) {
        s.continues = game->ContinueCount();
        if (game->FinishedBattleCount() > 0) {
            const QuellfortGame::BattleResult& r = game->LastResult();
            s.result = r.win ? "win" : "loss";
            s.stars = r.stars;
            s.bonusPoints = r.bonusPoints;
            s.addedAbilityPoints = r.addedAbilityPoint;
        }
    }
    return s;
}

}  // namespace

std::optional<std::string> CheckStageSelection(const std::string& categoryText, int stageNum,
                                               StageCategory& category) {
    const std::string lower = Lower(categoryText);
    if (lower == "basic")
        category = StageCategory::Basic;
    else if (lower == "advanced")
        category = StageCategory::Advanced;
    else
        return "Unknown stageCategory:" + categoryText;
    try {
        StageConfig::Instance().GetStageInfo(category, stageNum);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

nlohmann::json BattleSummary::ToJson() const {
    nlohmann::json killsJson = nlohmann::json::object();
    for (const auto& [kind, count] : kills) killsJson[kind] = count;
    return {{"stage", {{"category", category}, {"num", stageNum}, {"strength", strength}}},
            {"totalEnemies", totalEnemies},
            {"totalCompleteValue", totalCompleteValue},
            {"result", result},
            {"stars", stars},
            {"kills", killsJson},
            {"killCount", killCount},
            {"completeValue", completeValue},
            {"bonusPoints", bonusPoints},
            {"addedAbilityPoints", addedAbilityPoints},
            {"playerHp", playerHp},
            {"playerTotalHp", playerTotalHp},
            {"continues", continues},
            {"gameSeconds", gameSeconds},
            {"frames", frames},
            {"navMeshBakeSeconds", navMeshBakeSeconds}};
}

BattleSummary RunHeadlessBattle(const BattleRunOptions& options) {
    GameManager& manager = GameManager::Instance();
    const StageConfig::StageInfo& stage = StageConfig::Instance().GetStageInfo(options.category, options.stageNum);
    manager.StageCategory = options.category;
    manager.StageNum = options.stageNum;

    Engine::Runtime runtime;
    runtime.random.Seed(options.seed);
    // What the main menu does at start-up: the platform and analytics once, then the rewarded videos, which
    // play to their end without a close button when nobody watches a screen.
    manager.InitPlatform();
    Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, true);
    runtime.scenes.LoadSceneNow(Scenes::RegisterBattleScene(runtime));
    Quipforge::KivRewardAdManager::Instance().Init();
    QuellfortGame* game = QuellfortGame::Instance();
    if (!game) throw std::logic_error("battle scene: no QuellfortGame after the build");

    double nextReport = 0;
    auto keepGoing = [&] {
        if (options.progress && runtime.clock.time >= nextReport) {
            options.progress(Progress(runtime, game));
            nextReport = runtime.clock.time + options.progressInterval;
        }
        if (game->FinishedBattleCount() > 0) return false;
        if (runtime.clock.time >= options.timeLimitSeconds) return false;
        if (options.beforeFrame) options.beforeFrame();
        return true;
    };
    Engine::HeadlessLoopOptions loop;
    loop.frameTime = options.frameTime;
    loop.maxFrames = options.maxFrames;
    const std::int64_t frames = Engine::HeadlessLoop(runtime).Run(loop, keepGoing);
    if (options.progress) options.progress(Progress(runtime, game));
    BattleSummary summary = Summarise(runtime, game, stage, frames);
    // The scene dies with the runtime; the play state goes back to its reset values.
    return summary;
}

}  // namespace Quellfort::App
