// Scoring a finished battle: stars, bonus points (strength, rounding, the halving on a loss), the ability
// points and growth ratios, and the kill counters that feed them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "game/core/BonusPointConfig.h"
#include "game/core/StageConfig.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/UserDataService.h"
#include "tests/game/core/FreshGame.h"

namespace Quellfort::Testing {
namespace {

// Plays small battles through GamePlayService and checks what they pay out. A battle goes
// StartStage, then KillEnemy for the losses, then GameOver, which turns the collected kills, the
// strength and the outcome into stars and a credit on the saved balance. That balance lives in
// UserDataService and carries over from battle to battle, so tests that score several in a row
// expect a running sum. The milestone and price tables behind the credit are also checked
// directly, without a game.
struct Result {
    // Minus one is a value no test expects, so an output that GameOver left unwritten would fail
    // the check that reads it.
    int stars = -1;
    int addedAbilityPoint = -1;
    float growthBefore = -1;
    float growthAfter = -1;
};

class Scoring : public FreshGame {
protected:
    GamePlayService& play() { return game().GamePlayService(); }

    void StartBasicStage(int stage) {
        play().StartStage(StageConfig::Instance().GetStageInfo(StageCategory::Basic, stage));
    }

    Result Finish(bool win, float hpRatio, float strength) {
        Result r;
        play().GameOver(win, hpRatio, strength, r.stars, r.addedAbilityPoint, r.growthBefore, r.growthAfter);
        return r;
    }

    int Balance() { return game().UserDataService().Get().bonusPointBalance; }
};

// The rows sit on both sides of each limit: 0.67 earns three stars, but the float nearest two
// thirds earns two, and the float nearest one third earns one. A win with no health left still
// rates one star, while a loss rates zero even at full health.
TEST_F(Scoring, StarsFollowTheRemainingHealthOnAWinAndAreZeroOnALoss) {
    const struct {
        bool win;
        float hpRatio;
        int stars;
    } rows[] = {{true, 1.0f, 3},         {true, 0.67f, 3},   {true, 0.6666667f, 2}, {true, 0.5f, 2},
                {true, 0.34f, 2},        {true, 0.33333334f, 1}, {true, 0.01f, 1},  {true, 0.0f, 1},
                {false, 1.0f, 0},        {false, 0.0f, 0}};
    // One start serves all the rows: no enemy is killed, so only the outcome and the health ratio
    // vary.
    StartBasicStage(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "win " << row.win << " hp " << row.hpRatio);
        EXPECT_EQ(Finish(row.win, row.hpRatio, 1.0f).stars, row.stars);
    }
}

// Credit is the sum of kill prices times strength, rounded, then halved on a loss. Three soldiers
// and a helicopter give 3 * 10 + 60 = 90, or 45 when lost.
TEST_F(Scoring, BattlePointsScaleWithStrengthRoundHalvesToEvenAndHalveOnALoss) {
    // Strengths come from the stage table, so the rounding rows use the same float a real battle
    // would. Stage 25 is exactly 1.75, which is what makes true ties possible.
    const auto advanced = [](int stage) {
        return StageConfig::Instance().GetStageInfo(StageCategory::Advanced, stage).enemyStrengthenValue;
    };
    const struct {
        float strength;
        bool win;
        std::vector<std::pair<EnemyType, int>> kills;
        int credited;
    } rows[] = {
        {1.0f, true, {{EnemyType::Soldier, 3}, {EnemyType::Helicopter, 1}}, 90},
        {1.0f, false, {{EnemyType::Soldier, 3}, {EnemyType::Helicopter, 1}}, 45},
        {1.0f, true, {{EnemyType::Tank, 2}, {EnemyType::Plane, 1}, {EnemyType::Soldier, 1}}, 170},
        {1.0f, false, {{EnemyType::Tank, 1}, {EnemyType::Soldier, 1}}, 20},
        {advanced(50), true, {{EnemyType::Soldier, 7}}, 175},   // 2.5
        {advanced(1), true, {{EnemyType::Soldier, 1}}, 10},     // 10.3
        {advanced(25), true, {{EnemyType::Tank, 1}}, 52},       // 52.5: the tie goes to 52
        {advanced(25), true, {{EnemyType::Soldier, 1}}, 18},    // 17.5: the tie goes to 18
        {advanced(25), false, {{EnemyType::Soldier, 2}}, 17},   // 35, halved down
        {advanced(100), false, {{EnemyType::Plane, 1}}, 200},   // 400 halved
        {1.0f, true, {}, 0},
    };
    // The balance is never cleared between rows, so each row adds its credit to this sum.
    int expectedBalance = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "strength " << row.strength << " win " << row.win);
        // Each row opens its own battle, and the sum only holds if kills from the row before are
        // not counted again.
        StartBasicStage(10);
        for (auto [kind, count] : row.kills) play().KillEnemy(kind, count);
        // The two roundings differ. Strength 1.75 with one soldier gives 17.5, which goes to the
        // even 18, while two soldiers give 35 and the loss halves that to 17, dropping the
        // fraction.
        Finish(row.win, 1.0f, row.strength);
        expectedBalance += row.credited;
        EXPECT_EQ(Balance(), expectedBalance);
    }
    // The credit is saved: a restarted game reads the same balance.
    EXPECT_EQ(Restart().UserDataService().Get().bonusPointBalance, expectedBalance);
}

// The growth ratio is the progress from the last milestone reached to the next one. The first
// milestones are 200 and 659, so a start of 600 lies between them.
TEST_F(Scoring, AbilityPointsAndGrowthRatiosBeforeAndAfterTheCredit) {
    game().UserDataService().IncreaseBonusPoint(600);
    StartBasicStage(10);
    play().KillEnemy(EnemyType::Plane, 4);
    play().KillEnemy(EnemyType::Soldier, 4);
    Result r = Finish(true, 1.0f, 1.0f);  // 600 + 440 = 1040
    EXPECT_EQ(Balance(), 1040);
    EXPECT_EQ(r.addedAbilityPoint, 1);
    // Taken before the credit: (600 - 200) / (659 - 200).
    EXPECT_FLOAT_EQ(r.growthBefore, 400.0f / 459.0f);
    // 1040 has passed 659 and is measured from there: 381 of the 762 points to the next milestone.
    EXPECT_FLOAT_EQ(r.growthAfter, 0.5f);

    // A loss that reaches no new milestone adds nothing.
    StartBasicStage(10);
    play().KillEnemy(EnemyType::Soldier, 1);
    r = Finish(false, 0.0f, 1.0f);
    EXPECT_EQ(r.addedAbilityPoint, 0);
    EXPECT_FLOAT_EQ(r.growthBefore, 0.5f);
    // One soldier is worth 10, halved to 5 by the loss, so the balance is 1045 and 1045 - 659 =
    // 386.
    EXPECT_FLOAT_EQ(r.growthAfter, 386.0f / 762.0f);
}

// Reaching a milestone exactly already grants its point and restarts the ratio at zero, as 199 and
// 200 show. Past the last milestone, at 1153082, the points stay at 70 and the ratio stays 0,
// since there is no next one to approach.
TEST(BonusPointConfig, MilestonesGiveAbilityPointsAndTheRatioTowardTheNext) {
    const struct {
        int balance;
        int points;
        float ratio;
    } rows[] = {{0, 0, 0.0f},           {100, 0, 0.5f},          {199, 0, 0.995f},
                {200, 1, 0.0f},         {659, 2, 0.0f},          {1040, 2, 0.5f},
                {20646, 11, 0.0f},      {1153081, 69, 35810.0f / 35811.0f},
                {1153082, 70, 0.0f},    {2000000000, 70, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.balance);
        float ratio = -1;
        EXPECT_EQ(BonusPointConfig::GetBonusAbilityPoint(row.balance, ratio), row.points);
        EXPECT_FLOAT_EQ(ratio, row.ratio);
    }
    const auto& m = BonusPointConfig::AbilityPointMilestones;
    // Milestones must rise strictly: two equal neighbours would leave a gap of zero to divide the
    // ratio by.
    for (std::size_t i = 1; i < m.size(); ++i) EXPECT_LT(m[i - 1], m[i]) << "milestone " << i + 1;
}

TEST(BonusPointConfig, OnlyTheFourCountedKindsAreWorthPoints) {
    // An uncounted kind is priced at zero here without an error, whereas KillEnemy throws for the
    // carriers tried in a later test.
    const std::pair<EnemyType, int> rows[] = {
        {EnemyType::Soldier, 10},         {EnemyType::Tank, 30},          {EnemyType::Helicopter, 60},
        {EnemyType::Plane, 100},          {EnemyType::SoldierTroopship, 0}, {EnemyType::TankTroopship, 0},
        {EnemyType::Truck, 0},            {EnemyType::TruckTroopship, 0}, {EnemyType::TransportPlane, 0},
        {EnemyType::AirDropSoldier, 0}};
    for (auto [kind, points] : rows) EXPECT_EQ(BonusPointConfig::GetEnemyBonusPoint(kind), points);
}

// Every kill lowers the living and surplus counts and raises the kill count, while completion
// grows by a weight that depends on the kind.
TEST_F(Scoring, KillsMoveTheCountersCompletionAndRatios) {
    StartBasicStage(10);  // 95 enemies, completion 126
    play().IncreaseLivingCount(5);
    play().KillEnemy(EnemyType::Soldier, 3);
    play().KillEnemy(EnemyType::Tank, 1);
    play().KillEnemy(EnemyType::Plane, 1);
    EXPECT_EQ(play().LivingEnemyCount(), 0);
    EXPECT_EQ(play().SurplusEnemyCount(), 90);
    EXPECT_EQ(play().KillEnemyCount(), 5);
    // Soldiers weigh 1, tanks 3 and planes 6, so 3 * 1 + 3 + 6 = 12.
    EXPECT_EQ(play()._currentCompleteValue, 12);
    EXPECT_FLOAT_EQ(play().CompleteRatio(), 12.0f / 126.0f);
    EXPECT_FLOAT_EQ(play().SurplusEnemyCountRatio(), 90.0f / 95.0f);

    // Counters are not clamped, the surplus ratio is.
    play().KillEnemy(EnemyType::Helicopter, 100);
    EXPECT_EQ(play().LivingEnemyCount(), -100);
    EXPECT_EQ(play().SurplusEnemyCount(), -10);
    EXPECT_EQ(play().SurplusEnemyCountRatio(), 0.0f);
    EXPECT_GT(play().CompleteRatio(), 1.0f);
}

// The throw has to come before any counter moves, so the surplus stays at stage 3's full 26 and
// the battle scored afterwards credits nothing.
TEST_F(Scoring, KillOfAnUncountedKindIsAnErrorAndChangesNothing) {
    StartBasicStage(3);
    EXPECT_THROW(play().KillEnemy(EnemyType::Truck, 1), std::out_of_range);
    EXPECT_THROW(play().KillEnemy(EnemyType::SoldierTroopship, 1), std::out_of_range);
    EXPECT_EQ(play().KillEnemyCount(), 0);
    EXPECT_EQ(play().SurplusEnemyCount(), 26);
    int stars, added;
    float before, after;
    play().GameOver(true, 1.0f, 1.0f, stars, added, before, after);
    EXPECT_EQ(Balance(), 0);
}

// Reset is only a partial clear. The living count (3 - 1) and the surplus (10 - 1) keep their
// values, so code that needs fresh enemy counters has to start a stage.
TEST_F(Scoring, ResetClearsTheBattleButKeepsEnemyCountersAndMagnification) {
    StartBasicStage(2);
    play().IsPlaying = true;
    play().Telescope = true;
    play().TelescopeMagnification = 4.0f;
    play().IncreaseLivingCount(3);
    play().KillEnemy(EnemyType::Soldier, 1);
    play().Reset();
    EXPECT_FALSE(play().IsPlaying);
    EXPECT_FALSE(play().Telescope);
    EXPECT_EQ(play().TelescopeMagnification, 4.0f);
    EXPECT_EQ(play().KillEnemyCount(), 0);
    EXPECT_EQ(play()._currentCompleteValue, 0);
    // Reset puts the completion total at 100, not at the 14 that stage 2 had set.
    EXPECT_EQ(play()._totalCompleteValue, 100);
    EXPECT_EQ(play().LivingEnemyCount(), 2);
    EXPECT_EQ(play().SurplusEnemyCount(), 9);
    // The kills are forgotten: a battle scored now earns nothing.
    Finish(true, 1.0f, 1.0f);
    EXPECT_EQ(Balance(), 0);
}

// StartStage writes the save by itself: no file exists beforehand, and the restarted game reads
// the new category with no battle finished.
TEST_F(Scoring, StartingAStageMakesItsCategoryThePreferredOneAndSavesIt) {
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    play().StartStage(StageConfig::Instance().GetStageInfo(StageCategory::Advanced, 7));
    EXPECT_EQ(game().UserDataService().Get().preferredStageCategory, StageCategory::Advanced);
    EXPECT_EQ(Restart().UserDataService().Get().preferredStageCategory, StageCategory::Advanced);
}

}  // namespace
}  // namespace Quellfort::Testing
