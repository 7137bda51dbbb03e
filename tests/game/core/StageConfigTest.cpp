// The stage table: compositions, the totals a stage sets up, strengths, lookups and the next-stage rules.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/core/StageConfig.h"
#include "game/progression/GamePlayService.h"
#include "tests/game/core/FreshGame.h"

namespace Quellfort::Testing {
namespace {

using StageInfo = StageConfig::StageInfo;

// Checks the shared stage table from two sides: the entries themselves, and the totals that
// GamePlayService derives when a battle starts from one. Expected values are written out by hand,
// so a change to the table or to an enemy's weight shows up as a failing row. Tests that need
// totals use a fixture with a running game, while list, lookup and next-stage rules are read from
// the table alone.
const StageConfig& Table() { return StageConfig::Instance(); }

// Counts what is sent out, not what must be killed: a troopship is one spawn whatever it carries.
// Loose soldiers and tanks are not in the sum.
int SpawnCount(const StageInfo& s) {
    return s.soldierTroopshipCount + s.tankTroopshipCount + s.truckTroopshipCount + s.helicopterCount +
           s.planeCount + s.transportPlaneCount;
}

// The rows are filled by position, so the field order matters. The row for stage 2 reads: one
// soldier ship, one tank ship, 10 enemies, 14 completion, 2 spawns.
struct StageRow {
    int stage;
    int soldierShips, tankShips, truckShips, helicopters, planes, transportPlanes;
    int totalEnemies, totalCompletion, spawns;
};

class StageTotals : public FreshGame {
protected:
    // What a battle of this stage must win: StartStage's enemy total and completion value.
    void ExpectTotals(const StageInfo& info, int totalEnemies, int totalCompletion) {
        GamePlayService& play = game().GamePlayService();
        // The same game starts one stage after another, so the zero and full-ratio checks below
        // also prove that nothing is left over from the previous row.
        play.StartStage(info);
        EXPECT_EQ(play.SurplusEnemyCount(), totalEnemies);
        EXPECT_EQ(play._totalCompleteValue, totalCompletion);
        EXPECT_EQ(play._currentCompleteValue, 0);
        EXPECT_EQ(play.LivingEnemyCount(), 0);
        EXPECT_EQ(play.SurplusEnemyCountRatio(), 1.0f);
    }
};

// Totals follow from the cargo: a soldier ship brings 8 soldiers, a tank ship 2 tanks, a truck
// ship 16 enemies and a transport plane 10. Stage 10 gives 2 * 8 + 3 * 2 + 3 * 16 + 3 + 2 + 2 * 10
// = 95. Completion weighs tanks 3, helicopters 4 and planes 6, the others 1, which makes 126.
// Stage -1 is a real entry with five helicopters.
TEST_F(StageTotals, EveryBasicStageHasItsCompositionTotalsAndStrengthOne) {
    const StageRow rows[] = {
        {-1, 0, 0, 0, 5, 0, 0, 5, 20, 5},  {1, 1, 0, 0, 0, 0, 0, 8, 8, 1},     {2, 1, 1, 0, 0, 0, 0, 10, 14, 2},
        {3, 1, 1, 1, 0, 0, 0, 26, 30, 3},  {4, 1, 2, 1, 0, 0, 0, 28, 36, 4},   {5, 1, 2, 1, 1, 0, 0, 29, 40, 5},
        {6, 1, 2, 1, 1, 0, 1, 39, 50, 6},  {7, 1, 3, 1, 2, 1, 1, 43, 66, 9},   {8, 2, 3, 1, 2, 1, 1, 51, 74, 10},
        {9, 2, 3, 2, 2, 2, 1, 68, 96, 12}, {10, 2, 3, 3, 3, 2, 2, 95, 126, 15},
    };
    for (const StageRow& row : rows) {
        SCOPED_TRACE("basic stage " + std::to_string(row.stage));
        const StageInfo& info = Table().GetStageInfo(StageCategory::Basic, row.stage);
        EXPECT_EQ(info.stageNum, row.stage);
        EXPECT_EQ(info.category, StageCategory::Basic);
        EXPECT_EQ(info.soldierCount, 0);
        EXPECT_EQ(info.tankCount, 0);
        EXPECT_EQ(info.soldierTroopshipCount, row.soldierShips);
        EXPECT_EQ(info.tankTroopshipCount, row.tankShips);
        EXPECT_EQ(info.truckTroopshipCount, row.truckShips);
        EXPECT_EQ(info.helicopterCount, row.helicopters);
        EXPECT_EQ(info.planeCount, row.planes);
        EXPECT_EQ(info.transportPlaneCount, row.transportPlanes);
        EXPECT_EQ(info.enemyStrengthenValue, 1.0f);
        EXPECT_EQ(SpawnCount(info), row.spawns);
        ExpectTotals(info, row.totalEnemies, row.totalCompletion);
    }
}

// Strength grows by 0.03 a stage from 1, so stage 25 gives 1.75 and stage 100 gives 4. The
// composition never changes, and only strength makes later stages harder.
TEST_F(StageTotals, AdvancedStagesHaveStageTenCompositionAndGrowingSinglePrecisionStrength) {
    const struct {
        int stage;
        double strength;  // the exact float value
    } rows[] = {{1, 1.0299999713897705}, {2, 1.059999942779541}, {10, 1.2999999523162842},
                {25, 1.75},              {50, 2.5},              {100, 4.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE("advanced stage " + std::to_string(row.stage));
        const StageInfo& info = Table().GetStageInfo(StageCategory::Advanced, row.stage);
        EXPECT_EQ(info.stageNum, row.stage);
        EXPECT_EQ(info.category, StageCategory::Advanced);
        // Widening a float to double is exact, so this compares the stored value itself. A table
        // computed in double would give 1.03 for stage 1 and not match.
        EXPECT_EQ(static_cast<double>(info.enemyStrengthenValue), row.strength);
        EXPECT_EQ(info.soldierTroopshipCount, 2);
        EXPECT_EQ(info.tankTroopshipCount, 3);
        EXPECT_EQ(info.truckTroopshipCount, 3);
        EXPECT_EQ(info.helicopterCount, 3);
        EXPECT_EQ(info.planeCount, 2);
        EXPECT_EQ(info.transportPlaneCount, 2);
        EXPECT_EQ(SpawnCount(info), 15);
        ExpectTotals(info, 95, 126);
    }
}

// The lists hold pointers into the table, and comparing addresses proves that they share entries
// and do not copy them. Basic stage -1 can be looked up but is left out of the list.
TEST(StageConfig, ListsHoldThePlayableStagesInOrderAndShareTheTableEntries) {
    const auto& basic = Table().GetAllBasicStageInfos();
    const auto& advanced = Table().GetAllAdvancedStageInfos();
    ASSERT_EQ(basic.size(), 10u);
    ASSERT_EQ(advanced.size(), 100u);
    // Stage numbers start at 1 and list positions at 0, hence the shift.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(basic[n - 1], &Table().GetStageInfo(StageCategory::Basic, n));
    for (int n = 1; n <= 100; ++n) EXPECT_EQ(advanced[n - 1], &Table().GetStageInfo(StageCategory::Advanced, n));
    for (std::size_t i = 1; i < advanced.size(); ++i)
        EXPECT_GT(advanced[i]->enemyStrengthenValue, advanced[i - 1]->enemyStrengthenValue);

    EXPECT_EQ(&Table().GetStageInfos(StageCategory::Basic), &basic);
    EXPECT_EQ(&Table().GetStageInfos(StageCategory::Advanced), &advanced);
    // A category value outside the enum falls back to the basic stages, in the list as well as in
    // the single lookup.
    EXPECT_EQ(&Table().GetStageInfos(static_cast<StageCategory>(7)), &basic);
    EXPECT_EQ(Table().GetStageInfo(static_cast<StageCategory>(7), 3).stageNum, 3);
}

// The valid numbers differ by category: -1 exists for basic but not for advanced, which is why the
// basic rows try -2 instead.
TEST(StageConfig, UnknownStageNumbersRaiseTheNotFoundError) {
    const struct {
        StageCategory category;
        int stage;
    } rows[] = {{StageCategory::Basic, 11},    {StageCategory::Basic, 0},     {StageCategory::Basic, -2},
                {StageCategory::Advanced, 0},  {StageCategory::Advanced, -1}, {StageCategory::Advanced, 101}};
    for (const auto& row : rows) {
        // The message is compared too, so the exception is caught by hand; the failure after the
        // call covers the case where nothing is thrown.
        try {
            Table().GetStageInfo(row.category, row.stage);
            ADD_FAILURE() << "no error for stage " << row.stage;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "StageInfo not found, stageNum:" + std::to_string(row.stage));
        }
    }
}

// A next stage exists only from 1 up to the one before the last. Outside that range the number is
// still usable: below 1 it gives 1, and at or past the end it gives the last stage, so basic 12
// yields 10.
TEST(StageConfig, NextStageStopsAtTheLastStageOfEachCategory) {
    const struct {
        StageCategory category;
        int stage;
        bool hasNext;
        int next;
    } rows[] = {
        {StageCategory::Basic, -1, false, 1},     {StageCategory::Basic, 0, false, 1},
        {StageCategory::Basic, 1, true, 2},       {StageCategory::Basic, 9, true, 10},
        {StageCategory::Basic, 10, false, 10},    {StageCategory::Basic, 12, false, 10},
        {StageCategory::Advanced, 0, false, 1},   {StageCategory::Advanced, 1, true, 2},
        {StageCategory::Advanced, 99, true, 100}, {StageCategory::Advanced, 100, false, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(ToString(row.category) + " " + std::to_string(row.stage));
        EXPECT_EQ(Table().HasNextStageNum(row.category, row.stage), row.hasNext);
        // The number alone does not tell whether there is a next stage: at basic 10 it is 10
        // again. Callers have to ask HasNextStageNum as well.
        EXPECT_EQ(Table().GetNextStageNum(row.category, row.stage), row.next);
    }
}

}  // namespace
}  // namespace Quellfort::Testing
