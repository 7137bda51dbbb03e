// Whole battles of basic stages run headless from the scene's start to their result, as the command line plays
// them: without anyone at the position the beach's attackers wear it down, the continue offer runs out, and the
// battle ends as a loss that is scored and saved.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>

#include "app/HeadlessBattle.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameSettings.h"
#include "game/progression/UserDataService.h"
#include "tests/e2e/TestGunner.h"
#include "tests/engine/platform/TempFolder.h"

namespace Quellfort::Testing {
namespace {

class HeadlessBattle : public ::testing::Test {
protected:
    HeadlessBattle() {
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        DefineGameSettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
    }
    ~HeadlessBattle() override {
        GameManager::ResetForTesting();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Reset();
    }
    // As after a restart of the game: the record read back from the file.
    LocalUserData SavedRecord() {
        GameManager::ResetForTesting();
        return GameManager::Instance().UserDataService().Get();
    }

    Engine::Testing::TempFolder temp;
};

TEST_F(HeadlessBattle, AnUndefendedBasicStageEndsAsALossWithItsCountsAddingUpAndSaved) {
    App::BattleRunOptions options;
    options.category = StageCategory::Basic;
    options.stageNum = 2;
    options.seed = 3;
    options.timeLimitSeconds = 900;
    int reports = 0;
    options.progress = [&reports](const App::BattleProgress&) { ++reports; };
    const App::BattleSummary s = App::RunHeadlessBattle(options);

    EXPECT_EQ(s.result, "loss");
    EXPECT_EQ(s.stars, 0);
    EXPECT_EQ(s.playerHp, 0.0f);
    EXPECT_EQ(s.playerTotalHp, 500.0f);
    EXPECT_EQ(s.continues, 0);
    EXPECT_EQ(s.totalEnemies, 10);
    EXPECT_EQ(s.totalCompleteValue, 14);
    const int killsByKind = std::accumulate(s.kills.begin(), s.kills.end(), 0,
                                            [](int sum, const auto& entry) { return sum + entry.second; });
    EXPECT_EQ(killsByKind, s.killCount);
    EXPECT_LE(s.killCount, s.totalEnemies);
    // The continue offer's 10 s run out before the result; the battle takes its time.
    EXPECT_GT(s.gameSeconds, 30.0);
    EXPECT_LT(s.gameSeconds, options.timeLimitSeconds);
    EXPECT_GT(reports, 10);

    const LocalUserData saved = SavedRecord();
    EXPECT_EQ(saved.basicStageMaxPassedNum, 0);  // a loss passes nothing
    EXPECT_EQ(saved.bonusPointBalance, s.bonusPoints);
    EXPECT_EQ(saved.preferredStageCategory, StageCategory::Basic);
}

TEST_F(HeadlessBattle, AGunnerAtThePositionWinsTheFirstStageAndTheWinIsScoredAndSaved) {
    App::BattleRunOptions options;
    options.stageNum = 1;
    options.seed = 2;
    TestGunner gunner;
    options.beforeFrame = [&gunner] { gunner(); };
    const App::BattleSummary s = App::RunHeadlessBattle(options);

    ASSERT_EQ(s.result, "win") << s.ToJson().dump();
    EXPECT_EQ(s.kills, (std::map<std::string, int>{{"Soldier", 8}}));
    EXPECT_EQ(s.killCount, 8);
    EXPECT_EQ(s.completeValue, s.totalCompleteValue);
    EXPECT_GE(s.stars, 1);
    EXPECT_EQ(s.bonusPoints, 80);  // 8 soldiers at 10 points, strength 1
    EXPECT_EQ(s.addedAbilityPoints, 0);  // the first ability point needs 200

    const LocalUserData saved = SavedRecord();
    EXPECT_EQ(saved.basicStageMaxPassedNum, 1);
    EXPECT_EQ(saved.bonusPointBalance, 80);
    EXPECT_EQ(GameManager::Instance().UserDataService().GetStarCount(StageCategory::Basic, 1), s.stars);
}

TEST_F(HeadlessBattle, TakingTheContinueOfferWithTheRewardedVideoRevivesOnceAndTheSecondLossEndsTheBattle) {
    App::BattleRunOptions options;
    options.stageNum = 1;
    TestGunner gunner;
    gunner.shoot = false;
    gunner.goOn = true;
    options.beforeFrame = [&gunner] { gunner(); };
    const App::BattleSummary continued = App::RunHeadlessBattle(options);
    GameManager::ResetForTesting();
    options.beforeFrame = {};
    const App::BattleSummary declined = App::RunHeadlessBattle(options);

    EXPECT_EQ(continued.result, "loss");
    EXPECT_EQ(continued.continues, 1);
    EXPECT_EQ(continued.playerHp, 0.0f);
    EXPECT_EQ(declined.continues, 0);
    // Full health again after the first loss: the revived position holds out clearly longer.
    EXPECT_GT(continued.gameSeconds, declined.gameSeconds + 20);
}

TEST_F(HeadlessBattle, TheSameSeedPlaysTheSameBattle) {
    App::BattleRunOptions options;
    options.stageNum = 1;
    options.seed = 5;
    const std::string first = App::RunHeadlessBattle(options).ToJson().dump();
    GameManager::ResetForTesting();
    const std::string second = App::RunHeadlessBattle(options).ToJson().dump();
    EXPECT_EQ(first, second);  // byte for byte: no wall-clock figure in the summary
}

TEST_F(HeadlessBattle, ATimeLimitLeavesTheBattleUnfinished) {
    App::BattleRunOptions options;
    options.stageNum = 3;
    options.timeLimitSeconds = 20;
    const App::BattleSummary s = App::RunHeadlessBattle(options);
    EXPECT_EQ(s.result, "unfinished");
    EXPECT_NEAR(s.gameSeconds, 20.0, 0.05);
    EXPECT_EQ(SavedRecord().bonusPointBalance, 0);
}

TEST(StageSelection, UnknownStagesAreNamedAsTheStageTableNamesThem) {
    StageCategory category{};
    EXPECT_FALSE(App::CheckStageSelection("basic", -1, category).has_value());
    EXPECT_FALSE(App::CheckStageSelection("Advanced", 100, category).has_value());
    EXPECT_EQ(category, StageCategory::Advanced);
    EXPECT_EQ(App::CheckStageSelection("basic", 11, category).value_or(""), "StageInfo not found, stageNum:11");
    EXPECT_EQ(App::CheckStageSelection("advanced", 0, category).value_or(""), "StageInfo not found, stageNum:0");
    EXPECT_EQ(App::CheckStageSelection("expert", 1, category).value_or(""), "Unknown stageCategory:expert");
}

}  // namespace
}  // namespace Quellfort::Testing
