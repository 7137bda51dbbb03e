// What keeps the player's progress when the save goes missing, is emptied, is damaged while a recovery runs,
// shrinks below the backup, or is edited into something huge; and the leftovers of interrupted writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "game/progression/UserDataService.h"
#include "tests/game/core/FreshGame.h"
#include "tests/game/progression/SaveFiles.h"

namespace Quellfort::Testing {
namespace {

class SaveSafety : public FreshGame {
protected:
    UserDataService& Loaded() {
        UserDataService& data = Restart().UserDataService();
        data.Init();
        return data;
    }
    std::vector<std::string> NamesMatching(const std::string& pattern) {
        std::vector<std::string> found;
        for (const std::string& name : temp.Names())
            if (std::regex_match(name, std::regex(pattern))) found.push_back(name);
        return found;
    }
};

const std::string kProgress = RecordText(3, 0, R"({"1":3,"2":2,"3":1})", "{}", 0, 450);

TEST_F(SaveSafety, AMissingSaveOrOneWithoutARecordLoadsAndRestoresTheBackup) {
    const struct {
        const char* name;
        const char* record;  // the save's text; null: no save file at all
    } rows[] = {{"missing", nullptr}, {"null", "null"}, {"blank", "  \n"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string& name : temp.Names()) std::filesystem::remove(temp / name);
        PlantRecord(BackupFile(), kProgress);
        if (row.record) PlantRecord(SaveFile(), row.record);
        Engine::LogCapture log;
        UserDataService& data = Loaded();
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "loaded the backup"), 1);
        EXPECT_EQ(data.Get().ToJsonText(), kProgress);
        EXPECT_EQ(StoredText(SaveFile()), kProgress);
    }
}

// Win basic 1 twice, delete the save, win once more: the progress of the backup is loaded and kept (only the
// second win's better rating, which only the deleted file held, is gone).
TEST_F(SaveSafety, DeletingTheSaveBetweenBattlesLosesNoProgress) {
    UserDataService& data = game().UserDataService();
    data.PassStage(StageCategory::Basic, 1, 2);
    ASSERT_TRUE(data.WaitForSaves());
    data.PassStage(StageCategory::Basic, 1, 3);
    ASSERT_TRUE(data.WaitForSaves());
    std::filesystem::remove(SaveFile());
    Engine::LogCapture log;
    Loaded().PassStage(StageCategory::Basic, 2, 1);
    EXPECT_EQ(StoredText(SaveFile()), RecordText(2, 0, R"({"1":2,"2":1})"));
    EXPECT_EQ(StoredText(BackupFile()), RecordText(1, 0, R"({"1":2})"));
}

// The restore of the backup is made to fail: the damaged file must still be where it was (with its bytes also
// kept aside), so the next start tries again and loads the backup; it is never left with no save at all.
TEST_F(SaveSafety, ARecoveryCutShortLeavesTheDamagedFileInPlaceUntilTheBackupReplacesIt) {
    PlantRecord(BackupFile(), kProgress);
    PlantRaw(SaveFile(), "damaged");
    {
        Engine::LogCapture log;
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::BeforeRename);
        Loaded();
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "could not restore it"), 1);
    }
    EXPECT_EQ(RawBytes(SaveFile()), "damaged");
    ASSERT_EQ(NamesMatching(R"(LocalUserData\.corrupt-.*)").size(), 1u);
    Engine::LogCapture log;
    EXPECT_EQ(Loaded().Get().ToJsonText(), kProgress);
    EXPECT_EQ(StoredText(SaveFile()), kProgress);
}

TEST_F(SaveSafety, ReplacingABackupWithLessProgressSaysSo) {
    PlantRecord(BackupFile(), kProgress);
    PlantRecord(SaveFile(), RecordText(1, 0, R"({"1":3})"));
    Engine::LogCapture log;
    UserDataService& data = Loaded();
    data.IncreaseBonusPoint(10);
    ASSERT_TRUE(data.WaitForSaves());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "less progress"), 1);
    data.IncreaseBonusPoint(10);  // the backup now holds the same progress as the save
    ASSERT_TRUE(data.WaitForSaves());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "less progress"), 1);
}

TEST_F(SaveSafety, LeftoversOfInterruptedWritesAreRemovedAtStartUp) {
    PlantRecord(SaveFile(), kProgress);
    PlantRaw(temp / "LocalUserData.tmp-123-4", "half");
    PlantRaw(temp / "LocalUserData.bak.tmp-99-0", "half");
    PlantRaw(temp / "settings.json.tmp-5-5", "{}");
    Engine::LogCapture log;
    EXPECT_EQ(Loaded().Get().ToJsonText(), kProgress);
    EXPECT_EQ(NamesMatching(R"(LocalUserData.*\.tmp-.*)"), std::vector<std::string>{});
    EXPECT_EQ(NamesMatching(R"(settings\.json\.tmp-.*)").size(), 1u);
}

TEST_F(SaveSafety, AnOversizedSaveIsSetAsideUnreadAndTheBackupLoads) {
    PlantRecord(BackupFile(), kProgress);
    PlantRaw(SaveFile(), std::string((4u << 20) + 16, 'x'));
    Engine::LogCapture log;
    EXPECT_EQ(Loaded().Get().ToJsonText(), kProgress);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "larger than"), 1);
    EXPECT_EQ(NamesMatching(R"(LocalUserData\.corrupt-.*)").size(), 1u);
}

// A hand-made record with a hundred thousand ability keys loads in one pass and keeps the first-seen order;
// a key written twice (also as "07") keeps its first place and its last value.
TEST_F(SaveSafety, AHugeHandMadeRecordLoadsWithItsKeyOrder) {
    std::string levels = "{\"7\":1";
    for (int id = 100000; id < 200000; ++id) levels += ",\"" + std::to_string(id) + "\":1";
    levels += ",\"07\":2}";
    PlantRecord(SaveFile(), "{\"abilityLevelDict\":" + levels + "}");
    Engine::LogCapture log;
    const IntDict& dict = Loaded().GetAbilityLevelDict();
    ASSERT_EQ(dict.size(), 100001u);
    EXPECT_EQ(dict.begin()->first, 7);
    EXPECT_EQ(dict.begin()->second, 2);
    EXPECT_EQ(std::prev(dict.end())->first, 199999);
}

}  // namespace
}  // namespace Quellfort::Testing
