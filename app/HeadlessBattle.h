#pragma once
// One battle of a chosen stage, played headless on a fixed time step from the battle scene's start to its
// result (or to a time limit), and the summary of what happened.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/StageCategory.h"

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

struct BattleRunOptions {
    StageCategory category = StageCategory::Basic;
    int stageNum = 1;
    std::uint64_t seed = 1;
    float timeLimitSeconds = 1800;   // game time; the battle is "unfinished" when it runs out
    std::int64_t maxFrames = -1;     // -1: no frame limit
    float frameTime = 1.0f / 60.0f;
    float progressInterval = 0.25f;  // game seconds between progress reports
    std::function<void(const BattleProgress&)> progress;
    // Called before every frame once the scene is built: whoever plays the position (a bot, a test's gunner)
    // gives its input here.
    std::function<void()> beforeFrame;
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
    double navMeshBakeSeconds = 0;  // real time, for information only

    nlohmann::json ToJson() const;
};

// Builds the battle scene in a fresh runtime with the stage selected in the game manager and runs it.
// Throws what the scene build throws (a broken precondition of the scene).
BattleSummary RunHeadlessBattle(const BattleRunOptions& options);

}  // namespace Quellfort::App
