// The battle driver in the real battle scene: how a battle ends (a win even when the position dies in the same
// frame, the one continue, a second loss, an unanswered offer), the 1-second wait before a win's result, what
// a win records, and the restart into a fresh battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/ui/Text.h"
#include "game/core/StageConfig.h"
#include "game/player/PlayerBuffControl.h"
#include "game/progression/UserDataService.h"
#include "game/services/KivRewardAdDebug.h"
#include "game/services/KivRewardAdManager.h"
#include "tests/game/driver/BattleWorld.h"
#include "tests/game/progression/SaveFiles.h"

namespace Quellfort::Testing {
namespace {

using State = QuellfortGame::BattleState;
using ResultState = GameOverWaitingDialog::GameOverWaitingResultState;

class BattleDriver : public BattleWorld {
protected:
    std::string ResultTitle() {
        GameOverDialog* dialog = OpenResultDialog();
        return dialog && dialog->titleText ? dialog->titleText->text : std::string();
    }
    // A rewarded video that grants its reward at once, so "go on" revives the position.
    void UseRewardWithoutVideo() {
        std::vector<std::unique_ptr<Quipforge::IRewardAdMediation>> mediations;
        mediations.push_back(std::make_unique<Quipforge::KivRewardAdDebug>());
        Quipforge::KivRewardAdManager::Instance().SetRewardAdMediations(std::move(mediations));
    }
};

TEST_F(BattleDriver, KillingTheLastEnemyInTheFrameThePositionDiesIsAWinShownOneSecondLater) {
    Load(StageCategory::Basic, 1);
    KillEveryEnemy();
    KillPlayer();
    world->Frame();
    EXPECT_EQ(game().State(), State::Ending);
    EXPECT_EQ(game().LossCount(), 0);
    EXPECT_EQ(OpenContinueDialog(), nullptr);
    EXPECT_FALSE(game().IsSpawning());
    const double ended = Now();

    ASSERT_TRUE(RunUntil([this] { return game().FinishedBattleCount() == 1; }, 2.0f));
    EXPECT_NEAR(Now() - ended, 1.0, 0.05);
    EXPECT_EQ(game().State(), State::Idle);
    EXPECT_FALSE(play().IsPlaying);
    EXPECT_TRUE(game().LastResult().win);
    EXPECT_EQ(game().LastResult().stars, 1);  // no health left: the lowest rating of a win
    EXPECT_EQ(ResultTitle(), "胜利");
    EXPECT_TRUE(GameManager::Instance().UserDataService().IsStagePassed(StageCategory::Basic, 1));
    EXPECT_EQ(GameManager::Instance().UserDataService().GetStarCount(StageCategory::Basic, 1), 1);
}

// The end of a battle is one change of the record and one write of the save (a kill between two writes once left
// the points credited without the stage passed).
TEST_F(BattleDriver, AWinsPointsAndPassedStageLandInOneWriteOfTheSave) {
    Load(StageCategory::Basic, 1);
    KillEveryEnemy();
    std::vector<std::string> writes;
    Engine::Files::SetFileStepObserverForTesting([&writes](Engine::Files::FileStep step, const std::filesystem::path& path) {
        if (step == Engine::Files::FileStep::Replace) writes.push_back(path.filename().string());
    });
    const bool finished = RunUntil([this] { return game().FinishedBattleCount() == 1; }, 3.0f);
    Engine::Files::SetFileStepObserverForTesting({});
    ASSERT_TRUE(finished);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "LocalUserData"), 1);
    const std::optional<LocalUserData> saved = LocalUserData::FromJsonText(StoredText(temp / "LocalUserData"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->basicStageMaxPassedNum, 1);
    EXPECT_GT(saved->bonusPointBalance, 0);
    EXPECT_EQ(saved->bonusPointBalance, game().LastResult().bonusPoints);
}

TEST_F(BattleDriver, TheFirstLossOffersAContinueThatRevivesWithAShieldAndASecondLossEndsAtOnce) {
    Load(StageCategory::Basic, 2);
    UseRewardWithoutVideo();
    KillPlayer();
    world->Frame();
    EXPECT_EQ(game().State(), State::WaitingForContinue);
    EXPECT_FALSE(play().IsPlaying);
    ASSERT_NE(OpenContinueDialog(), nullptr);
    EXPECT_TRUE(game().IsSpawning());  // spawning goes on while the offer is open

    OpenContinueDialog()->OnGoOnButtonClick();
    ASSERT_TRUE(RunUntil([this] { return game().State() == State::Playing; }, 1.0f));
    EXPECT_TRUE(play().IsPlaying);
    EXPECT_FALSE(playerHealth().Dead());
    EXPECT_EQ(playerHealth().Hp(), playerHealth().TotalHp());
    EXPECT_TRUE(player().playerBuffControl->HasBuff(BuffType::Shield));
    EXPECT_EQ(game().ContinueCount(), 1);
    EXPECT_TRUE(game().IsSpawning());  // the same battle: the spawn routine was never restarted
    EXPECT_EQ(game().FinishedBattleCount(), 0);

    KillPlayer();
    world->Frame();
    EXPECT_EQ(game().LossCount(), 2);
    EXPECT_EQ(game().FinishedBattleCount(), 1);  // no continue and no wait after the second loss
    EXPECT_FALSE(game().IsSpawning());
    EXPECT_FALSE(game().LastResult().win);
    EXPECT_EQ(ResultTitle(), "失败");
    EXPECT_FALSE(GameManager::Instance().UserDataService().IsStagePassed(StageCategory::Basic, 2));
}

TEST_F(BattleDriver, AnUnansweredOfferTimesOutToALossAndTheRestartPlaysAFreshBattle) {
    Load(StageCategory::Basic, 1);
    ASSERT_TRUE(RunUntil([this] { return enemyParent().childCount() == 1; }, 1.0f));
    KillPlayer();
    world->Frame();
    ASSERT_NE(OpenContinueDialog(), nullptr);
    world->RealSeconds(GameOverWaitingDialog::WAITING_SECONDS + 0.2f);
    EXPECT_EQ(OpenContinueDialog(), nullptr);
    EXPECT_EQ(game().FinishedBattleCount(), 1);
    EXPECT_EQ(ResultTitle(), "失败");
    EXPECT_EQ(game().ContinueCount(), 0);

    OpenResultDialog()->OnRestartStageButtonClick();
    ASSERT_TRUE(RunUntil([this] { return game().State() == State::Playing; }, 1.0f));
    world->Frame();  // the old battle's objects go at the end of the restart frame
    EXPECT_EQ(game().LossCount(), 0);
    EXPECT_FALSE(playerHealth().Dead());
    EXPECT_EQ(play().SurplusEnemyCount(), 8);
    // One troopship: the old one was cleared and a single spawn routine sent the new one.
    EXPECT_EQ(enemyParent().childCount(), 1);
    EXPECT_EQ(game().SpawnedCount(), 1);
}

TEST_F(BattleDriver, TheWinOfTheLastBasicStageOffersNoNextStageAndTheNextStageActionAdvances) {
    Load(StageCategory::Basic, 9);
    KillEveryEnemy();
    ASSERT_TRUE(RunUntil([this] { return game().FinishedBattleCount() == 1; }, 2.0f));
    OpenResultDialog()->OnNextStageButtonClick();
    EXPECT_EQ(GameManager::Instance().StageNum, 10);
    ASSERT_TRUE(RunUntil([this] { return game().State() == State::Playing; }, 1.0f));
    EXPECT_EQ(play().SurplusEnemyCount(), 95);

    KillEveryEnemy();
    ASSERT_TRUE(RunUntil([this] { return game().FinishedBattleCount() == 2; }, 2.0f));
    GameOverDialog* dialog = OpenResultDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->nextStageButton->activeSelf());
    EXPECT_TRUE(dialog->restartStageButton->activeSelf());
}

}  // namespace
}  // namespace Quellfort::Testing
