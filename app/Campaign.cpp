/*
 * Plays the stages one after another through the real menu, in a single runtime. RunCampaign
 * alternates MenuGame::Visit, where a MenuBot spends the points and starts a stage, with
 * MenuGame::Battle, where an AutoplayBot fights it and finds the way back to the menu. Both
 * advance the game through RunWhile, whose callback ticks the bot and says when to stop. Battle
 * relies on a Visit having just started the same stage. Progress between battles lives in the
 * global GameManager, and each battle and the ending give one JSON line.
 */
#include "app/Campaign.h"

#include <cstdio>
#include <memory>

#include <stdexcept>

#include "app/ReplayRun.h"
#include "engine/core/Application.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/Settings.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/MenuBot.h"
#include "game/battle/QuellfortGame.h"
#include "game/core/StageConfig.h"
#include "game/menu/MainMenu.h"
#include "game/progression/AbilityService.h"
#include "game/progression/GameManager.h"
#include "game/progression/UserDataService.h"
#include "game/scenes/menu/MenuScene.h"
#include "game/services/OfflineRewardVideo.h"

namespace Quellfort::App {

namespace {

const char* CategoryName(StageCategory category) { return category == StageCategory::Advanced ? "advanced" : "basic"; }

// The save's ability levels by identifier and the points left, as the game manager has them.
nlohmann::json AbilityState() {
    GameManager& game = GameManager::Instance();
    nlohmann::json levels = nlohmann::json::object();
    // JSON object keys must be strings, so the numeric identifiers are converted.
    for (const Ability::IAbility* ability : game.AbilityService().GetAllAbilities())
        levels[std::to_string(ability->ID())] = game.AbilityService().GetAbilityLevel(*ability);
    return {{"abilityLevels", levels},
            {"surplusAbilityPoints", game.GetSurplusAbilityPoint()},
            {"bonusPointBalance", game.UserDataService().Get().bonusPointBalance},
            {"extraAbilityPoint", game.UserDataService().Get().extraAbilityPoint}};
}

void Print(const CampaignOptions& options, const nlohmann::json& line) {
    if (options.print) {
        options.print(line.dump());
        return;
    }
    std::printf("%s\n", line.dump().c_str());
    // Flushed after each line so that a reader on a pipe sees a battle when it ends and not when
    // the buffer fills.
    std::fflush(stdout);
}

// A stage's entry in the closing line.
nlohmann::json StageEntry(const BattleSummary& summary, int attempts) {
    return {{"category", summary.category}, {"num", summary.stageNum}, {"result", summary.result},
            {"stars", summary.stars},       {"attempts", attempts},    {"bonusPoints", summary.bonusPoints},
            {"addedAbilityPoints", summary.addedAbilityPoints}};
}

}  // namespace

MenuVisit SeenBy(const Autoplay::MenuBot& bot, StageCategory category) {
    MenuVisit visit;
    visit.finished = bot.Finished();
    // There are three outcomes: the bot gave up and names its reason, it finished and the text is
    // empty, or the frames ran out with neither, which is reported as a timeout.
    visit.failure = bot.Failed() ? bot.failure() : (bot.Finished() ? "" : "the menu did not answer in time");
    visit.statusShown = bot.statusShown();
    visit.starsShown = bot.starsShown();
    visit.levelsShown = bot.abilities().levelsShown();
    visit.surplusShown = bot.abilities().surplusShown();
    visit.strengthened = bot.abilities().strengthened();
    visit.videoWatched = bot.abilities().videoWatched();
    visit.category = category;
    return visit;
}

MenuGame::MenuGame(std::uint64_t seed, float skill, float timeLimitSeconds)
    : _skill(skill), _timeLimitSeconds(timeLimitSeconds) {
    // Seed and video setting come before the scene load, so whatever the menu build draws or reads
    // already has them.
    _runtime.random.Seed(seed);
    // Nobody looks at the screen: the videos play to their end.
    Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, true);
    _runtime.scenes.LoadSceneNow(Scenes::RegisterGameScenes(_runtime));
}

MenuGame::~MenuGame() = default;

// Returns the number of frames the loop reports. Battle passes -1 for the fight and leaves its end
// to the callback.
std::int64_t MenuGame::RunWhile(std::int64_t maxFrames, const std::function<bool()>& keepGoing) {
    Engine::HeadlessLoopOptions loop;
    loop.maxFrames = maxFrames;
    return Engine::HeadlessLoop(_runtime).Run(loop, keepGoing);
}

MenuVisit MenuGame::Visit(StageCategory category, int stageNum) {
    Autoplay::MenuBot bot(category, stageNum);
    // The cap is the bot's own limit counted at 60 frames a second, plus 60 frames, so the bot can
    // report its own failure first. A limit of 100 seconds would give 6060 frames.
    RunWhile(static_cast<std::int64_t>(Autoplay::MenuBot::TimeLimitSeconds * 60) + 60, [&bot] {
        if (bot.Finished() || bot.Failed()) return false;
        bot.Tick();
        return true;
    });
    return SeenBy(bot, category);
}

// The battle the menu is loading: frames until its driver is there, the bot at the position until the result,
// then its tap on "返回主菜单" and frames until the menu is back.
BattleSummary MenuGame::Battle(StageCategory category, int stageNum, std::uint64_t seed) {
    const StageConfig::StageInfo& stage = StageConfig::Instance().GetStageInfo(category, stageNum);
    // Gives the loading page up to 600 frames. The loop also ends when they run out, so the driver
    // is tested again afterwards.
    RunWhile(600, [] { return QuellfortGame::Instance() == nullptr; });
    if (!QuellfortGame::Instance()) throw std::runtime_error("the menu did not open the battle scene");
    Autoplay::AutoplayBot bot(_skill, Autoplay::AutoplayBot::SeedFor(seed), Autoplay::ContinueAnswerFromSettings(),
                              Autoplay::ResultAnswer::BackToMenu);
    // The clock belongs to the runtime and runs on through menus and earlier battles, so battle
    // time is a difference: a start at 50 with a limit of 1800 stops at 1850.
    const double start = _runtime.clock.time;
    const std::int64_t frames = RunWhile(-1, [&] {
        const QuellfortGame* game = QuellfortGame::Instance();
        if (game && game->FinishedBattleCount() > 0) return false;
        if (_runtime.clock.time - start >= _timeLimitSeconds) return false;
        bot.Tick();
        return true;
    });
    // Must be taken before the way back to the menu. Once the driver has gone, SummarizeBattle
    // would report a won battle as "unfinished".
    BattleSummary summary = SummarizeBattle(stage, _runtime.clock.time - start, frames);
    if (summary.result == "unfinished") {
        // No result dialog to answer: the way out of an endless battle is the game manager's, as the pause
        // dialog's quit takes it.
        GameManager::Instance().EnterMainMenu();
    }
    // The bot goes on ticking because it still has to answer the result dialog. Both conditions
    // are needed: the menu has to exist and the old driver has to be gone, or the next Visit could
    // meet a half-changed scene.
    RunWhile(static_cast<std::int64_t>(60 * 60), [&bot] {
        if (MainMenu::Instance() && !QuellfortGame::Instance()) return false;
        bot.Tick();
        return true;
    });
    if (!MainMenu::Instance()) throw std::runtime_error("the result dialog did not lead back to the main menu");
    return summary;
}

CampaignResult RunCampaign(const CampaignOptions& options) {
    const std::pair<StageCategory, int> parts[] = {{StageCategory::Basic, options.basicStages},
                                                   {StageCategory::Advanced, options.advancedStages}};
    MenuGame game(options.seed, options.skill, options.timeLimitSeconds);
    if (options.afterMenuBuilt) options.afterMenuBuilt();
    CampaignResult result;
    nlohmann::json stages = nlohmann::json::array();
    // Moves on with each battle, not each stage. From seed 1, a first stage lost once and then won
    // uses 1 and 2, and the second stage starts with 3.
    std::uint64_t seed = options.seed;
    auto visit = [&](StageCategory category, int stageNum) {
        MenuVisit v = game.Visit(category, stageNum);
        if (options.afterVisit) options.afterVisit(v);
        return v;
    };
    // Ends the campaign on every path. It adds the totals and the current ability state to the
    // given line, stores and prints it, and returns a copy of the result, so `complete` has to be
    // set before the call.
    auto close = [&](nlohmann::json line) {
        line["battles"] = result.battles;
        line["stages"] = stages;
        line.update(AbilityState());
        result.last = line;
        Print(options, line);
        return result;
    };
    for (const auto& [category, count] : parts) {
        for (int stage = 1; stage <= count; ++stage) {
            // The loop has no bound of its own; a win breaks out of it and the other endings
            // return. With 2 retries the attempts are 0, 1 and 2, so a stage is played at most
            // three times.
            for (int attempt = 0;; ++attempt) {
                MenuVisit v = visit(category, stage);
                if (!v.finished)
                    return close({{"campaign", "stopped"},
                                  {"stage", {{"category", CategoryName(category)}, {"num", stage}}},
                                  {"menu", v.failure}});
                // Read after the visit has spent the points and before the battle, so the line
                // shows the levels the battle was fought with.
                nlohmann::json abilities = AbilityState();
                BattleSummary summary = game.Battle(category, stage, seed++);
                ++result.battles;
                nlohmann::json line = summary.ToJson();
                line["attempt"] = attempt + 1;
                line["abilityLevels"] = abilities["abilityLevels"];
                line["videoWatched"] = v.videoWatched;
                line["strengthened"] = v.strengthened;
                Print(options, line);
                // A battle that ends the campaign here or by a quit request is counted in
                // `battles` but gets no entry in `stages`.
                if (options.afterBattle && !options.afterBattle(summary, line)) return close({{"campaign", "aborted"}});
                if (Engine::Application::QuitRequested()) return close({{"campaign", "quit"}});
                if (summary.result == "win" || attempt >= options.retries) {
                    stages.push_back(StageEntry(summary, attempt + 1));
                    // Leaves only the attempt loop and goes on to the next stage.
                    if (summary.result == "win") break;
                    // Spends what the lost battles earned, so the closing line shows the ability
                    // state after that.
                    visit(category, 0);
                    return close({{"campaign", "stopped"},
                                  {"stage", {{"category", summary.category}, {"num", stage}}},
                                  {"attempts", attempt + 1}});
                }
            }
        }
    }
    // Stage 0 starts no battle. The campaign counts as complete only if this last visit finishes
    // too.
    MenuVisit last = visit(StageCategory::Basic, 0);
    result.complete = last.finished;
    return close({{"campaign", last.finished ? "complete" : "stopped"}});
}

}  // namespace Quellfort::App
