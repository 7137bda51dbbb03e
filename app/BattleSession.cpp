/*
 * Runs one battle from stage choice to summary. CheckStageSelection turns the user's text into a
 * category, and the BattleSession constructor writes the stage into the global GameManager, seeds
 * its runtime and loads the battle scene. Progress and Summary then read the global play state,
 * the player and the current driver, which hold the battle's facts; the session itself keeps only
 * the stage entry and the runtime. SummarizeBattle stands apart from the session so that a battle
 * opened from the menu can be summed up the same way.
 */
#include "app/BattleSession.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/platform/Settings.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/battle/QuellfortGame.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/scenes/BattleScene.h"
#include "game/services/KivRewardAdManager.h"
#include "game/services/OfflineRewardVideo.h"

namespace Quellfort::App {

namespace {

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative char values,
    // which bytes outside ASCII can have.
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
    // Both values stay 0 when there is no player or it has no health component, so a caller cannot
    // tell that from a player at zero.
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

}  // namespace

// The category is written before the number is checked: "advanced:999" with no such stage returns
// an error but leaves `category` at Advanced. An unknown category word leaves it untouched.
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
        // Called only for its exception; the stage entry it returns is dropped here and looked up
        // again by the session.
        StageConfig::Instance().GetStageInfo(category, stageNum);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

nlohmann::json BattleSummary::ToJson() const {
    // Starts as an empty object, since a default json value would print as null when nothing was
    // killed.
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
            {"frames", frames}};
}

// The stage is looked up before the runtime is built and before any global is written, so a number
// that does not exist throws with nothing changed. `_stage` is a reference into StageConfig, not a
// copy.
BattleSession::BattleSession(const BattleSetup& setup)
    : _stage(StageConfig::Instance().GetStageInfo(setup.category, setup.stageNum)) {
    GameManager& manager = GameManager::Instance();
    // The selection and the seed are set before the scene is loaded, so the build finds the chosen
    // stage and its random draws already follow the seed.
    manager.StageCategory = setup.category;
    manager.StageNum = setup.stageNum;
    _runtime.random.Seed(setup.seed);
    // What the main menu does at start-up: the platform and analytics once, then the rewarded videos.
    manager.InitPlatform();
    // This is written to the process-wide settings and is not put back when the session ends.
    Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, setup.nobodyWatches);
    _runtime.scenes.LoadSceneNow(Scenes::RegisterBattleScene(_runtime));
    Quipforge::KivRewardAdManager::Instance().Init();
    // A session that was constructed therefore starts with a driver. Later calls still test for
    // null, because the scene can go while the session lives.
    if (!game()) throw std::logic_error("battle scene: no QuellfortGame after the build");
}

// The scene dies with the runtime; the play state goes back to its reset values.
BattleSession::~BattleSession() = default;

QuellfortGame* BattleSession::game() const { return QuellfortGame::Instance(); }

// Asks whichever driver is current, so the answer is false when there is none, not an error.
bool BattleSession::Finished() const {
    const QuellfortGame* g = game();
    return g && g->FinishedBattleCount() > 0;
}

BattleProgress BattleSession::Progress() const {
    const GamePlayService& play = GameManager::Instance().GamePlayService();
    BattleProgress p;
    p.gameSeconds = _runtime.clock.time;
    p.frames = _runtime.clock.frameCount;
    p.enemiesLeft = play.SurplusEnemyCount();
    p.livingEnemies = EnemiesOnTheField();
    ReadPlayer(p.playerHp, p.playerTotalHp);
    // The text is a string literal in either case, so the pointer in BattleProgress stays valid
    // after the session has gone.
    p.state = game() ? StateName(game()->State()) : "no driver";
    return p;
}

BattleSummary BattleSession::Summary(std::int64_t frames) const {
    return SummarizeBattle(_stage, _runtime.clock.time, frames);
}

BattleSummary SummarizeBattle(const StageConfig::StageInfo& stage, double gameSeconds, std::int64_t frames) {
    const GamePlayService& play = GameManager::Instance().GamePlayService();
    BattleSummary s;
    s.category = stage.category == StageCategory::Advanced ? "advanced" : "basic";
    s.stageNum = stage.stageNum;
    s.strength = stage.enemyStrengthenValue;
    // The total is rebuilt from what is left and what was killed: 12 left and 30 killed give 42.
    s.totalEnemies = play.SurplusEnemyCount() + play.KillEnemyCount();
    s.totalCompleteValue = play._totalCompleteValue;
    for (const auto& [kind, count] : play.EnemyKillCountDict()) s.kills[EnemyTypeName(kind)] = count;
    s.killCount = play.KillEnemyCount();
    s.completeValue = play._currentCompleteValue;
    ReadPlayer(s.playerHp, s.playerTotalHp);
    s.gameSeconds = gameSeconds;
    s.frames = frames;
    const QuellfortGame* g = QuellfortGame::Instance();
    // Without a driver the summary keeps "unfinished" and zero stars, points and continues, but
    // the counts from the play state are already filled in.
    if (!g) return s;
    s.continues = g->ContinueCount();
    // LastResult is read only once a battle has finished; until then the result fields keep their
    // defaults.
    if (g->FinishedBattleCount() > 0) {
        const QuellfortGame::BattleResult& r = g->LastResult();
        s.result = r.win ? "win" : "loss";
        s.stars = r.stars;
        s.bonusPoints = r.bonusPoints;
        s.addedAbilityPoints = r.addedAbilityPoint;
    }
    return s;
}

}  // namespace Quellfort::App
