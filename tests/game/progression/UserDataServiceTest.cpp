// The player's record: first start, repairs of stored records, passes, locks, points, the debug operations,
// and the exact JSON text written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "game/progression/UserDataService.h"
#include "tests/game/core/FreshGame.h"
#include "tests/game/progression/SaveFiles.h"

namespace Quellfort::Testing {
namespace {

// Tests of one player's record through the service: they plant a stored file or start with none,
// run operations, then compare the getters, the in-memory JSON and the file text with an expected
// record. RecordText takes its arguments in this order: highest basic stage, highest advanced
// stage, basic stars, advanced stars, preferred category, bonus points, ability levels, extra
// ability points. The file is read once per process, so a test that plants a second record must
// call Restart before the service sees it.
class UserData : public FreshGame {
protected:
    UserDataService& data() { return game().UserDataService(); }
};

TEST_F(UserData, FirstStartHasNothingPassedOnlyBasicStageOneOpenAndWritesNothing) {
    data().Init();
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 0);
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Advanced), 0);
    EXPECT_FALSE(data().IsStageLocked(StageCategory::Basic, 1));
    EXPECT_TRUE(data().IsStageLocked(StageCategory::Basic, 2));
    EXPECT_TRUE(data().IsStageLocked(StageCategory::Advanced, 1));
    EXPECT_TRUE(data().IsStageLocked(StageCategory::Advanced, 100));
    EXPECT_FALSE(data().IsStagePassed(StageCategory::Basic, 1));
    EXPECT_EQ(data().GetStarCount(StageCategory::Basic, 1), 0);
    EXPECT_EQ(data().Get().ToJsonText(), RecordText());
    // The getters above must not create the file; the first change to the record does.
    EXPECT_TRUE(temp.Names().empty());

    data().SetPreferredStageCategory(StageCategory::Advanced);
    EXPECT_EQ(StoredText(SaveFile()), RecordText(0, 0, "{}", "{}", 1));
    // Comparing the whole set of names also shows that saving leaves no second file beside the
    // record.
    EXPECT_EQ(temp.Names(), std::set<std::string>{"LocalUserData"});
}

TEST_F(UserData, StoredRecordsAreRepairedOnLoadWithoutRewritingTheFile) {
    // Highest stages are clamped to 0..10 and 0..100, negative points become 0, and each stage up
    // to the highest without a rating gets 3 stars. So 12 becomes 10 with ten ratings. Ratings are
    // clamped to 0..3 before gaps are filled: "1":-1 becomes 0 and stays 0, since the stage now
    // has a rating. Keys for stages outside the table are dropped, an unknown category number
    // becomes 0, and a category may also be given by name.
    const struct {
        const char* stored;
        std::string repaired;
    } rows[] = {
        {R"({"basicStageMaxPassedNum":4})", RecordText(4, 0, R"({"1":3,"2":3,"3":3,"4":3})")},
        {R"({"basicStageMaxPassedNum":12,"bonusPointBalance":-5})",
         RecordText(10, 0, R"({"1":3,"2":3,"3":3,"4":3,"5":3,"6":3,"7":3,"8":3,"9":3,"10":3})")},
        {R"({"basicStageMaxPassedNum":-3,"advancedStageMaxPassedNum":2,"extraAbilityPoint":-2})",
         RecordText(0, 2, "{}", R"({"1":3,"2":3})")},
        {R"({"advancedStageMaxPassedNum":150,"advancedStageStarDict":{"1":1}})",
         RecordText(0, 100, "{}", "{\"1\":1" + [] {
             // The stored rating of stage 1 stays 1, so only 2 to 100 are appended, 99 ratings of
             // 3 stars in rising order.
             std::string rest;
             for (int n = 2; n <= 100; ++n) rest += ",\"" + std::to_string(n) + "\":3";
             return rest;
         }() + "}")},
        // Existing ratings stay, even above the highest passed stage; missing ones are appended.
        {R"({"basicStageMaxPassedNum":3,"basicStageStarDict":{"7":2,"2":1}})",
         RecordText(3, 0, R"({"7":2,"2":1,"1":3,"3":3})")},
        {R"({"basicStageStarDict":null,"abilityLevelDict":null,"basicStageMaxPassedNum":1})",
         RecordText(1, 0, R"({"1":3})")},
        // Any member order; unknown members ignored; ability levels kept within 0..25.
        {R"({"extraAbilityPoint":2,"unknown":[1,{"a":null}],"preferredStageCategory":1,
             "abilityLevelDict":{"300":30,"100":-2},"bonusPointBalance":1234})",
         RecordText(0, 0, "{}", "{}", 1, 1234, R"({"300":25,"100":0})", 2)},
        // Hand-edited values: levels at the int limits, ratings of stages the table lacks or out of 0..3, an
        // unknown category.
        {R"({"abilityLevelDict":{"201":2147483647,"202":-2147483648,"203":7},"preferredStageCategory":9,
             "basicStageMaxPassedNum":2,"basicStageStarDict":{"0":1,"11":2,"-4":3,"2":99,"1":-1},
             "advancedStageStarDict":{"100":2,"101":1}})",
         RecordText(2, 0, R"({"2":3,"1":0})", R"({"100":2})", 0, 0, R"({"201":25,"202":0,"203":7})")},
        {R"({"preferredStageCategory":"Advanced"})", RecordText(0, 0, "{}", "{}", 1)},
        {"{}", RecordText()},
        {"null", RecordText()},
        {" \n\t ", RecordText()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        PlantRecord(SaveFile(), row.stored);
        // Taken after planting, so the later comparison is with the bytes really on disk.
        const std::string planted = RawBytes(SaveFile());
        // Without the restart each later row would still see the record loaded for the first one.
        UserDataService& loaded = Restart().UserDataService();
        EXPECT_EQ(loaded.Get().ToJsonText(), row.repaired);
        EXPECT_EQ(RawBytes(SaveFile()), planted);
    }
}

TEST_F(UserData, PassingKeepsTheBestStarsAndTheHighestStage) {
    // The order 1, 3, 2 checks both directions: a better result replaces the rating, a worse one
    // leaves it.
    data().PassStage(StageCategory::Basic, 2, 1);
    data().PassStage(StageCategory::Basic, 2, 3);
    data().PassStage(StageCategory::Basic, 2, 2);
    EXPECT_EQ(data().GetStarCount(StageCategory::Basic, 2), 3);
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 2);
    // A lower stage passed later gets its rating but must not pull the highest stage back from 2
    // to 1. Its key lands after "2" in the file, because ratings keep insertion order, not stage
    // order.
    data().PassStage(StageCategory::Basic, 1, 1);
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 2);
    EXPECT_TRUE(data().IsStagePassed(StageCategory::Basic, 1));
    EXPECT_FALSE(data().IsStagePassed(StageCategory::Basic, 3));
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Advanced), 0);
    EXPECT_EQ(StoredText(SaveFile()), RecordText(2, 0, R"({"2":3,"1":1})"));
}

TEST_F(UserData, LocksOpenTheStageAfterTheHighestPassedAndAdvancedAfterAllBasic) {
    // Within a category, stages up to highest passed + 1 are open: with 4 passed, 5 is open and 6
    // is locked. Advanced stages also need all 10 basic ones, so with 9 basic passed advanced 1 is
    // locked even though the record claims 5 advanced passes.
    const struct {
        int basicMax, advancedMax;
        StageCategory category;
        int stage;
        bool locked;
    } rows[] = {
        {0, 0, StageCategory::Basic, 1, false},     {0, 0, StageCategory::Basic, 2, true},
        {4, 0, StageCategory::Basic, 5, false},     {4, 0, StageCategory::Basic, 6, true},
        {4, 0, StageCategory::Basic, 3, false},     {9, 5, StageCategory::Advanced, 1, true},
        {10, 0, StageCategory::Advanced, 1, false}, {10, 0, StageCategory::Advanced, 2, true},
        {10, 57, StageCategory::Advanced, 58, false}, {10, 57, StageCategory::Advanced, 59, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.basicMax << "/" << row.advancedMax << " " << ToString(row.category)
                                        << " " << row.stage);
        PlantRecord(SaveFile(), RecordText(row.basicMax, row.advancedMax));
        EXPECT_EQ(Restart().UserDataService().IsStageLocked(row.category, row.stage), row.locked);
    }
}

TEST_F(UserData, OperationsOnAnUnknownCategoryRaiseTheError) {
    const auto bad = static_cast<StageCategory>(7);
    const auto expectError = [](auto&& operation) {
        try {
            operation();
            // Reached only if the operation returned normally. The failure is non-fatal, so the
            // remaining operations are still checked.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Unknown stageCategory:7");
        }
    };
    expectError([&] { data().PassStage(bad, 1, 3); });
    expectError([&] { data().GetStarCount(bad, 1); });
    expectError([&] { data().IsStagePassed(bad, 1); });
    expectError([&] { data().IsStageLocked(bad, 1); });
    expectError([&] { data().GetStageMaxPassedNum(bad); });
    // PassStage has to reject the category before it saves, or a file would exist here.
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

TEST_F(UserData, PointsAndAbilityLevelsAddUpAndKeepTheirFirstInsertionOrder) {
    EXPECT_EQ(data().IncreaseBonusPoint(150), 150);
    EXPECT_EQ(data().IncreaseBonusPoint(50), 200);
    EXPECT_EQ(data().IncreaseExtraAbilityPoint(3), 3);
    data().SetAbilityLevel(300, 1);
    data().SetAbilityLevel(100, 2);
    // Setting 300 again replaces its level and keeps its place ahead of 100, as the stored text
    // below shows.
    data().SetAbilityLevel(300, 4);
    EXPECT_EQ(data().GetAbilityLevel(300), 4);
    // Asking for a level never set gives 0 and adds no entry: the sum stays 4 + 2 = 6 and the file
    // has no "200".
    EXPECT_EQ(data().GetAbilityLevel(200), 0);
    EXPECT_EQ(data().SumAbilityLevels(), 6);
    EXPECT_EQ(StoredText(SaveFile()), RecordText(0, 0, "{}", "{}", 0, 200, R"({"300":4,"100":2})", 3));
}

TEST_F(UserData, DebugOperationsAndClearSave) {
    PlantRecord(SaveFile(), RecordText(9, 0, "{}", "{}", 1, 500, R"({"100":5})", 4));
    // No Init comes first: the operation loads the planted record itself. Basic goes from 9 to 10
    // with the given 2 stars; with basic complete, the next call moves on to advanced 1.
    data().DebugStageProgressPlusOne(2);
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 10);
    EXPECT_EQ(data().GetStarCount(StageCategory::Basic, 10), 2);
    data().DebugStageProgressPlusOne(1);
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Advanced), 1);
    EXPECT_EQ(data().GetStarCount(StageCategory::Advanced, 1), 1);

    // Resetting progress sets both highest stages to 0 but keeps the ratings, including the 3
    // stars filled in on load for stages 1 to 9. The three resets together also empty points and
    // levels, while the preferred category stays 1.
    data().DebugResetStageProgress();
    data().DebugResetAllAbilityPoint();
    data().DebugResetAllAbilityLevel();
    const std::string basicStars = R"({"1":3,"2":3,"3":3,"4":3,"5":3,"6":3,"7":3,"8":3,"9":3,"10":2})";
    EXPECT_EQ(StoredText(SaveFile()), RecordText(0, 0, basicStars, R"({"1":1})", 1));
    // Clear writes a default record over the file, not deleting it, and resets the copy in memory
    // too.
    data().Clear();
    EXPECT_EQ(StoredText(SaveFile()), RecordText());
    EXPECT_EQ(data().Get().ToJsonText(), RecordText());
}

TEST_F(UserData, ProgressPlusOneDoesNothingOnceEveryStageIsPassed) {
    // Planted without ratings, which loading fills in only in memory, so a needless save would
    // show up as changed bytes.
    PlantRecord(SaveFile(), RecordText(10, 100));
    const std::string planted = RawBytes(SaveFile());
    data().DebugStageProgressPlusOne(3);
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Advanced), 100);
    EXPECT_EQ(RawBytes(SaveFile()), planted);
}

TEST_F(UserData, TheFileIsReadOncePerProcess) {
    PlantRecord(SaveFile(), RecordText(3));
    data().Init();
    // This second record must go unnoticed by the next Init, which keeps the 3 already loaded;
    // only the restarted game reads 7.
    PlantRecord(SaveFile(), RecordText(7));
    data().Init();
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 3);
    EXPECT_EQ(Restart().UserDataService().GetStageMaxPassedNum(StageCategory::Basic), 7);
}

}  // namespace
}  // namespace Quellfort::Testing
