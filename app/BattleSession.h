#pragma once
// One battle of a chosen stage, set up as the game does it: the stage selected in the game manager, a fresh
// runtime with its seed, the platform and rewarded videos started, the battle scene built. Headless runs,
// window runs and screenshots all play their battle in a session and differ only in how frames are run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "game/core/StageCategory.h"
#include "game/core/StageConfig.h"

namespace Quellfort {
class QuellfortGame;
}

namespace Quellfort::App {

// "basic" or "advanced" (any letter case) to the category; otherwise the error "Unknown stageCategory:<text>".
// A number the category does not have gives "StageInfo not found, stageNum:<n>". Empty when the stage exists.
std::optional<std::string> CheckStageSelection(const std::string& categoryText, int stageNum,
                                               StageCategory& category);

// What the progress line shows.
struct BattleProgress {
    double gameSeconds = 0;
    std::int64_t frames = 0;
    int enemiesLeft = 0;
    int livingEnemies = 0;  // living enemy units in the scene
    float playerHp = 0;
    float playerTotalHp = 0;
    const char* state = "";
};

struct BattleSummary {
    std::string category;  // "basic" or "advanced"
    int stageNum = 0;
    float strength = 1;
    int totalEnemies = 0;
    int totalCompleteValue = 0;
    std::string result = "unfinished";  // "win", "loss" or "unfinished"
    int stars = 0;
    std::map<std::string, int> kills;  // by kind name
    int killCount = 0;
    int completeValue = 0;
    int bonusPoints = 0;
    int addedAbilityPoints = 0;
    float playerHp = 0;
    float playerTotalHp = 0;
    int continues = 0;
    double gameSeconds = 0;
    std::int64_t frames = 0;

    nlohmann::json ToJson() const;
};

// The summary of the battle of `stage` in the current scene, as the play state, the driver and the position have
// it; `gameSeconds` and `frames` are the battle's own.
BattleSummary SummarizeBattle(const StageConfig::StageInfo& stage, double gameSeconds, std::int64_t frames);

struct BattleSetup {
    StageCategory category = StageCategory::Basic;
    int stageNum = 1;
    std::uint64_t seed = 1;
    // Nobody looks at a screen (headless runs, screenshots): rewarded videos play to their end without a close
    // button. A window run shows them as a person sees them.
    bool nobodyWatches = true;
};

class BattleSession {
public:
    // Builds the battle scene in a fresh runtime. Throws what the scene build throws (a broken precondition).
    explicit BattleSession(const BattleSetup& setup);
    ~BattleSession();
    BattleSession(const BattleSession&) = delete;
    BattleSession& operator=(const BattleSession&) = delete;

    Engine::Runtime& runtime() { return _runtime; }
    // The battle's driver; null once the scene has gone. A battle started again from its result dialog is a new
    // driver, and the session follows it.
    QuellfortGame* game() const;
    bool Finished() const;  // the battle has its result
    BattleProgress Progress() const;
    BattleSummary Summary(std::int64_t frames) const;

private:
    const StageConfig::StageInfo& _stage;
    Engine::Runtime _runtime;
};

}  // namespace Quellfort::App
