// The campaign through the menus from a fresh save: the bot picks each stage in the stage list, plays it,
// watches the extra-point video and spends every point on the ability screens. After every visit of the menu the
// save file is decrypted with the openssl command-line tool and must hold what the menu showed: the status line's
// bonus points and unspent points, the ability levels on the pop-up, the stars on the stage list.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Campaign.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/core/BonusPointConfig.h"
#include "game/menu/MainMenu.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameSettings.h"
#include "game/progression/UserDataService.h"
#include "tests/engine/platform/TempFolder.h"

namespace Quellfort::Testing {
namespace {

// The sanitizer build plays the first half of the basic stages (about 10 s there); the optimised build the whole
// way to advanced 10 (about 13 s).
#ifdef QUELLFORT_E2E_SANITIZED
constexpr int BasicStages = 5;
constexpr int AdvancedStages = 0;
#else
constexpr int BasicStages = 10;
constexpr int AdvancedStages = 10;
#endif

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The save as the openssl tool decrypts it: AES-128-ECB with PKCS#7 padding and the setting's key.
nlohmann::json DecryptWithOpenssl(const std::filesystem::path& file, const std::string& key) {
    const std::string command = "openssl enc -d -aes-128-ecb -K " + Hex(key) + " -in '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return nlohmann::json::parse(text);
}

int Sum(const nlohmann::json& map) {
    int sum = 0;
    for (const auto& [key, value] : map.items()) sum += value.get<int>();
    return sum;
}

class Campaign : public ::testing::Test {
protected:
    Campaign() {
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        DefineGameSettings();
        Autoplay::DefineAutoplaySettings();
        MainMenu::DefineSettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
    }
    ~Campaign() override {
        GameManager::ResetForTesting();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Reset();
    }

    // The decrypted save against what the menu showed on the visit just over.
    void CheckSaveAgainst(const App::MenuVisit& visit) {
        SCOPED_TRACE("visit " + std::to_string(visits));
        ASSERT_TRUE(visit.finished) << visit.failure;
        Engine::Files::WaitForBackgroundWrites();  // the saves the visit started
        const auto file = temp / "LocalUserData";
        ASSERT_TRUE(std::filesystem::exists(file)) << "the video's points are saved at once";
        const nlohmann::json save = DecryptWithOpenssl(
            file, Engine::Settings::Global().GetString(Platform::AppPlatformService::AesKeySetting));
        const nlohmann::json& levels = save["abilityLevelDict"];
        for (const auto& [id, level] : visit.levelsShown)
            EXPECT_EQ(levels.value(std::to_string(id), 0), level) << "ability " << id;
        float growth = 0;
        const int earned = BonusPointConfig::GetBonusAbilityPoint(save["bonusPointBalance"].get<int>(), growth);
        const int surplus = earned + save["extraAbilityPoint"].get<int>() - Sum(levels);
        EXPECT_EQ(visit.surplusShown, surplus);
        EXPECT_EQ(visit.statusShown, MenuStatusText(save["bonusPointBalance"].get<int>(), surplus));
        const nlohmann::json& stars =
            save[visit.category == StageCategory::Basic ? "basicStageStarDict" : "advancedStageStarDict"];
        for (const auto& [stage, shown] : visit.starsShown)
            EXPECT_EQ(stars.value(std::to_string(stage), 0), shown) << "stage " << stage;
        if (visit.videoWatched) ++videos;
        strengthened += visit.strengthened;
        ++visits;
    }

    Engine::Testing::TempFolder temp;
    int visits = 0;
    int videos = 0;
    int strengthened = 0;
};

TEST_F(Campaign, FromAFreshSaveThroughTheMenusBasicThenAdvanced) {
    App::CampaignOptions options;
    options.basicStages = BasicStages;
    options.advancedStages = AdvancedStages;
    options.retries = 3;
    options.afterVisit = [this](const App::MenuVisit& visit) { CheckSaveAgainst(visit); };
    std::vector<nlohmann::json> lines;
    options.print = [&lines](const std::string& line) { lines.push_back(nlohmann::json::parse(line)); };

    const App::CampaignResult result = App::RunCampaign(options);

    ASSERT_TRUE(result.complete) << result.last.dump();
    const nlohmann::json& stages = result.last["stages"];
    ASSERT_EQ(stages.size(), static_cast<std::size_t>(BasicStages + AdvancedStages));
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const bool basic = static_cast<int>(i) < BasicStages;
        EXPECT_EQ(stages[i]["category"], basic ? "basic" : "advanced") << i;
        EXPECT_EQ(stages[i]["num"], basic ? i + 1 : i + 1 - BasicStages) << i;
        EXPECT_EQ(stages[i]["result"], "win") << i;
        EXPECT_GE(stages[i]["stars"].get<int>(), 1) << i;
    }
    EXPECT_EQ(visits, result.battles + 1) << "a visit before every battle and one after the last";
    EXPECT_EQ(videos, visits) << "every visit watched the video to its end and was paid";
    EXPECT_EQ(result.last["extraAbilityPoint"], 3 * visits);
    EXPECT_EQ(result.last["surplusAbilityPoints"], 0) << "every point is spent";
    EXPECT_EQ(Sum(result.last["abilityLevels"]), strengthened);
    EXPECT_EQ(lines.back(), result.last);
}

}  // namespace
}  // namespace Quellfort::Testing
