// The analytics facade and its event log: one JSON line per event with the values given at initialisation,
// and a log that cannot be written never stops the game.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "engine/core/Log.h"
#include "tests/game/services/AdWorld.h"

namespace Quipforge::Testing {
namespace {

using Kiv::Utils::AnalyticsEventLog;
using Kiv::Utils::KivTapDB;

// Drives the analytics calls through a fixture that has already run Init on a temporary data
// folder, then reads the log file back and checks the parsed lines. The services keep process-wide
// state, which the fixture resets before and after each test, so the lines a test reads are its
// own. A test that needs another starting point calls Init or ResetForTesting again in its body.
// The timestamp check needs none of this and calls the formatter directly.
class Analytics : public ServicesTest {};

TEST_F(Analytics, EachOperationAppendsOneLineWithItsEventAndProperties) {
    struct Case {
        std::function<void()> track;
        const char* event;
        const char* properties;
    };
    // Expected properties are compared as text, so key order and escaping count: b is passed
    // before a, yet a must come out first.
    const Case cases[] = {
        {[] { KivTapDB::TopOnRewardAdPlay("复活"); }, "#topon_reward_ad_play", R"({"exception_source":"复活"})"},
        {[] { KivTapDB::TopOnRewardAdReward("能力点"); }, "#topon_reward_ad_reward",
         R"({"exception_source":"能力点"})"},
        {[] { KivTapDB::AdClick("复活"); }, "ad_click", R"({"exception_source":"复活"})"},
        {[] { KivTapDB::AdClick(KivTapDB::Properties{{"b", "2"}, {"a", "x \"y\""}}); }, "ad_click",
         R"({"a":"x \"y\"","b":"2"})"},
        {[] { KivTapDB::AdClick(KivTapDB::Properties{}); }, "ad_click", "{}"},
        {[] { KivTapDB::EnterGameButtonClick(); }, "#enter_game_button_click", "{}"},
        {[] { KivTapDB::WebsiteButtonClick(); }, "#website_button_click", "{}"},
        {[] { KivTapDB::QQButtonClick(); }, "#qq_button_click", "{}"},
        {[] { KivTapDB::DevInfoButtonClick(); }, "#dev_info_button_click", "{}"},
    };
    for (const Case& c : cases) c.track();

    // The qualifier is needed: inside this fixture the plain name Analytics means the class
    // itself, which hides the inherited method.
    const auto lines = ServicesTest::Analytics();
    // An ASSERT, because the loop below indexes cases by line number and extra lines would read
    // past the array.
    ASSERT_EQ(lines.size(), std::size(cases));
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        EXPECT_EQ(line["event"], cases[i].event) << i;
        // The value is a string holding JSON, not a nested object.
        EXPECT_EQ(line["properties"], cases[i].properties) << i;
        EXPECT_EQ(line["client_id"], "tnqfav3kdrmz8yhoej") << i;
        EXPECT_EQ(line["channel"], "taptap") << i;
        EXPECT_EQ(line["version"], "1.0.1") << i;
        EXPECT_EQ(line["mainland_region"], true) << i;
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), utc)) << line["time"];
    }
}

TEST_F(Analytics, TheClientIdIsTheSettingReadAtInitialisation) {
    Engine::Settings::Global().SetString(KivTapDB::ClientIdSetting, "another-client");
    // The fixture's Init ran with the default id, so it runs again once the setting has changed.
    KivTapDB::Init();
    KivTapDB::QQButtonClick();
    const auto lines = ServicesTest::Analytics();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["client_id"], "another-client");
}

TEST_F(Analytics, AnUnwritableLogIsReportedAndTheNextEventsStillGetThrough) {
    // A plain file in the folder's place makes opening the log fail whatever rights the test runs
    // with.
    const auto blocker = temp / "not-a-folder";
    std::ofstream(blocker) << "a file where the data folder should be";
    Engine::DataFolder::Set(blocker);
    Engine::LogCapture log;
    EXPECT_NO_THROW(KivTapDB::TopOnRewardAdPlay("复活"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "analytics event \"#topon_reward_ad_play\" not written"), 1);

    // Only the folder is put back, without another Init, so one failed write must not switch
    // logging off. The single line expected below also shows that the failed event is not kept and
    // written later.
    Engine::DataFolder::Set(temp.Path());
    KivTapDB::TopOnRewardAdReward("复活");
    const auto lines = ServicesTest::Analytics();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "#topon_reward_ad_reward");
}

TEST_F(Analytics, EventsBeforeInitialisationAreDroppedWithAWarning) {
    // Undoes the fixture's Init but leaves the data folder set, so the check for a missing log
    // file looks in the right place.
    KivTapDB::ResetForTesting();
    Engine::LogCapture log;
    KivTapDB::EnterGameButtonClick();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "dropped"), 1);
    EXPECT_FALSE(std::filesystem::exists(temp / "analytics.jsonl"));
}

TEST_F(Analytics, TextThatIsNotUtf8StillMakesAReadableLine) {
    // Byte 0xff never occurs in valid UTF-8. The space after it also ends the hex escape, which
    // would otherwise swallow a following b.
    KivTapDB::AdClick(std::string("bad \xff byte"));
    const auto lines = ServicesTest::Analytics();
    ASSERT_EQ(lines.size(), 1u);
    // A second parse, since properties is itself JSON text; the bad byte must have become U+FFFD.
    const auto properties = nlohmann::json::parse(lines[0]["properties"].get<std::string>());
    EXPECT_EQ(properties["exception_source"], "bad \uFFFD byte");
}

TEST(AnalyticsEventLog, TimesAreUtcIso8601WithMilliseconds) {
    using namespace std::chrono;
    EXPECT_EQ(AnalyticsEventLog::UtcTimestamp(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
    const auto instant = sys_days{year{2025} / 3 / 1} + hours{8} + minutes{15} + seconds{42} + milliseconds{250};
    EXPECT_EQ(AnalyticsEventLog::UtcTimestamp(instant), "2025-03-01T08:15:42.250Z");
    // The last millisecond of a leap day: rounding instead of truncating would roll it over to
    // March.
    const auto leapDay = sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{59} + milliseconds{999};
    EXPECT_EQ(AnalyticsEventLog::UtcTimestamp(leapDay), "2024-02-29T23:59:59.999Z");
}

}  // namespace
}  // namespace Quipforge::Testing
