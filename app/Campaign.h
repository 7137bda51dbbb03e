#pragma once
// The campaign: the bot plays every stage in order on the one save of the data folder, through the menus as a
// person does, in one game: on the main menu it opens the ability screens, watches the extra-point video, spends
// every ability point, and picks the category and the stage in the stage list; the menu loads the battle behind
// its loading page; the bot plays it and answers its result with "返回主菜单". After the last battle one more
// visit spends what that battle earned. A lost (or unfinished) stage is played again with the next seed up to the retry count; after that the
// campaign stops, since the stages after it are locked for a player too.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BattleSession.h"
#include "engine/core/Runtime.h"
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
    // Called once the menu has been built, before the bot touches it.
    std::function<void()> afterMenuBuilt;
    // Called after every menu visit (the save is as the menu showed it).
    std::function<void(const MenuVisit&)> afterVisit;
    // Called after every battle, back on the menu, with the line printed for it; false ends the campaign
    // ("aborted").
    std::function<bool(const BattleSummary&, const nlohmann::json&)> afterBattle;
    // Where the JSON lines go (stdout by default).
    std::function<void(const std::string&)> print;
};

struct CampaignResult {
    bool complete = false;
    int battles = 0;
    nlohmann::json last;  // the closing line
};

// The game a person plays, in one runtime on the headless loop: it opens on the main menu, the menu loads the
// battles, and the result dialog leads back to the menu.
class MenuGame {
public:
    MenuGame(std::uint64_t seed, float skill, float timeLimitSeconds);
    ~MenuGame();
    MenuGame(const MenuGame&) = delete;
    MenuGame& operator=(const MenuGame&) = delete;

    // The bot on the menu until it has started the stage; stage 0 only spends the points.
    MenuVisit Visit(StageCategory category, int stageNum);
    // The battle the menu has started, played by the bot to its result, and back to the menu through the result
    // dialog. Throws when the battle scene does not open or the menu does not come back.
    BattleSummary Battle(StageCategory category, int stageNum, std::uint64_t seed);

    Engine::Runtime& runtime() { return _runtime; }

private:
    std::int64_t RunWhile(std::int64_t maxFrames, const std::function<bool()>& keepGoing);

    Engine::Runtime _runtime;
    float _skill;
    float _timeLimitSeconds;
};

// Plays the campaign; throws what a scene build throws.
CampaignResult RunCampaign(const CampaignOptions& options);

}  // namespace Quellfort::App
