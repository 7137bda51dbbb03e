#pragma once
// The campaign: the bot plays every stage in order on the one save of the data folder, through the menus as a
// person does. Before each battle it visits the main menu in a fresh menu scene: it opens the ability screens,
// watches the extra-point video, spends every ability point, and picks the category and the stage in the stage
// list; the battle then runs in its own session. After the last battle one more visit spends what that battle
// earned. A lost (or unfinished) stage is played again with the next seed up to the retry count; after that the
// campaign stops, since the stages after it are locked for a player too.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BattleSession.h"
#include "game/core/StageCategory.h"

namespace Quellfort::App {

// What one visit of the menu did and showed.
struct MenuVisit {
    bool finished = false;        // the bot reached the stage's loading page (or, without a stage, the bare menu)
    std::string failure;          // why not
    std::string statusShown;      // the menu's status line after the spending
    std::map<int, int> starsShown;    // stage number → stars lit on the stage list's page it chose from
    std::map<int, int> levelsShown;   // ability identifier → level on the ability pop-up when it closed
    int surplusShown = 0;             // unspent points on the pop-up when it closed
    int strengthened = 0;             // strengthen taps
    bool videoWatched = false;        // the extra-point video was played to its end and paid
    StageCategory category = StageCategory::Basic;  // the list the stage was chosen from
};

struct CampaignOptions {
    std::uint64_t seed = 1;
    int retries = 2;
    float skill = 0.8f;
    float timeLimitSeconds = 1800;
    int basicStages = 10;
    int advancedStages = 100;
    // Called after every menu visit (the save is as the menu showed it).
    std::function<void(const MenuVisit&)> afterVisit;
    // Called after every battle with the line printed for it; false ends the campaign ("aborted").
    std::function<bool(const BattleSummary&, const nlohmann::json&)> afterBattle;
    // Where the JSON lines go (stdout by default).
    std::function<void(const std::string&)> print;
};

struct CampaignResult {
    bool complete = false;
    int battles = 0;
    nlohmann::json last;  // the closing line
};

// One visit of the main menu in a fresh scene; stage 0 only spends the points.
MenuVisit VisitMenu(StageCategory category, int stageNum, std::uint64_t seed);

// Plays the campaign; throws what a scene build throws.
CampaignResult RunCampaign(const CampaignOptions& options);

}  // namespace Quellfort::App
