#include "app/Campaign.h"

#include <cstdio>
#include <memory>

#include "app/HeadlessBattle.h"
#include "app/ReplayRun.h"
#include "engine/core/Application.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/Settings.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/MenuBot.h"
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
    for (const Ability::IAbility* ability : game.AbilityService().GetAllAbilities())
        levels[std::to_string(ability->ID())] = game.AbilityService().GetAbilityLevel(*ability);
    return {{"abilityLevels", levels},
            {"surplusAbilityPoints", game.GetSurplusAbilityPoint()},
            {"bonusPointBalance", game.UserDataService().Get().bonusPointBalance},
            {"extraAbilityPoint", game.UserDataService().Get().extraAbilityPoint}};
}

BattleSummary PlayOneBattle(const CampaignOptions& options, StageCategory category, int stageNum,
                            std::uint64_t seed) {
    BattleRunOptions run;
    run.category = category;
    run.stageNum = stageNum;
    run.seed = seed;
    run.timeLimitSeconds = options.timeLimitSeconds;
    Autoplay::AutoplayBot bot(options.skill, Autoplay::AutoplayBot::SeedFor(seed),
                              Autoplay::ContinueAnswerFromSettings());
    run.beforeFrame = [&bot] { bot.Tick(); };
    run.recorded = [](Replay::Replay&& replay) { SaveReplay(replay); };
    return RunHeadlessBattle(run);
}

void Print(const CampaignOptions& options, const nlohmann::json& line) {
    if (options.print) {
        options.print(line.dump());
        return;
    }
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

// A stage's entry in the closing line.
nlohmann::json StageEntry(const BattleSummary& summary, int attempts) {
    return {{"category", summary.category}, {"num", summary.stageNum}, {"result", summary.result},
            {"stars", summary.stars},       {"attempts", attempts},    {"bonusPoints", summary.bonusPoints},
            {"addedAbilityPoints", summary.addedAbilityPoints}};
}

}  // namespace

MenuVisit VisitMenu(StageCategory category, int stageNum, std::uint64_t seed) {
    Engine::Runtime runtime;
    runtime.random.Seed(seed);
    // Nobody looks at the screen: the videos play to their end.
    Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, true);
    runtime.scenes.LoadSceneNow(Scenes::RegisterGameScenes(runtime));
    Autoplay::MenuBot bot(category, stageNum);
    Engine::HeadlessLoopOptions loop;
    loop.maxFrames = static_cast<std::int64_t>(Autoplay::MenuBot::TimeLimitSeconds * 60) + 60;
    Engine::HeadlessLoop(runtime).Run(loop, [&bot] {
        if (bot.Finished() || bot.Failed()) return false;
        bot.Tick();
        return true;
    });
    MenuVisit visit;
    visit.finished = bot.Finished();
    visit.failure = bot.Failed() ? bot.failure() : (bot.Finished() ? "" : "the menu visit ran out of frames");
    visit.statusShown = bot.statusShown();
    visit.starsShown = bot.starsShown();
    visit.levelsShown = bot.abilities().levelsShown();
    visit.surplusShown = bot.abilities().surplusShown();
    visit.strengthened = bot.abilities().strengthened();
    visit.videoWatched = bot.abilities().videoWatched();
    visit.category = category;
    return visit;
}

CampaignResult RunCampaign(const CampaignOptions& options) {
    const std::pair<StageCategory, int> parts[] = {{StageCategory::Basic, options.basicStages},
                                                   {StageCategory::Advanced, options.advancedStages}};
    CampaignResult result;
    nlohmann::json stages = nlohmann::json::array();
    std::uint64_t seed = options.seed;
    auto visit = [&](StageCategory category, int stageNum, std::uint64_t visitSeed) {
        MenuVisit v = VisitMenu(category, stageNum, visitSeed);
        if (options.afterVisit) options.afterVisit(v);
        return v;
    };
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
            for (int attempt = 0;; ++attempt) {
                const std::uint64_t battleSeed = seed++;
                MenuVisit v = visit(category, stage, battleSeed);
                if (!v.finished)
                    return close({{"campaign", "stopped"},
                                  {"stage", {{"category", CategoryName(category)}, {"num", stage}}},
                                  {"menu", v.failure}});
                nlohmann::json abilities = AbilityState();
                BattleSummary summary = PlayOneBattle(options, category, stage, battleSeed);
                ++result.battles;
                nlohmann::json line = summary.ToJson();
                line["attempt"] = attempt + 1;
                line["abilityLevels"] = abilities["abilityLevels"];
                line["videoWatched"] = v.videoWatched;
                line["strengthened"] = v.strengthened;
                Print(options, line);
                if (options.afterBattle && !options.afterBattle(summary, line)) return close({{"campaign", "aborted"}});
                if (Engine::Application::QuitRequested()) return close({{"campaign", "quit"}});
                if (summary.result == "win" || attempt >= options.retries) {
                    stages.push_back(StageEntry(summary, attempt + 1));
                    if (summary.result == "win") break;
                    visit(category, 0, seed);
                    return close({{"campaign", "stopped"},
                                  {"stage", {{"category", summary.category}, {"num", stage}}},
                                  {"attempts", attempt + 1}});
                }
            }
        }
    }
    MenuVisit last = visit(StageCategory::Basic, 0, seed);
    result.complete = last.finished;
    return close({{"campaign", last.finished ? "complete" : "stopped"}});
}

}  // namespace Quellfort::App
