// Command-line parsing: valid flags, help, and one-line errors with exit code 2.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/MenuGame.h"

namespace Quellfort::App {
namespace {

TEST(CommandLine, ReadsEveryFlag) {
    auto r = ParseCommandLine({"--headless", "--seed", "42", "--frames", "10", "--data-dir", "/tmp/q"});
    // A failed parse leaves options empty, so this must stop the test before the fields are read.
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_EQ(r.options->frames, 10);
    EXPECT_EQ(r.options->dataDir, "/tmp/q");
}

// The stage is split at its colon: "advanced:57" gives the category "advanced" and the number 57.
TEST(CommandLine, ReadsTheStageAndTheTimeLimit) {
    auto r = ParseCommandLine({"--headless", "--stage", "advanced:57", "--time-limit", "90"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->hasStage);
    EXPECT_EQ(r.options->stageCategory, "advanced");
    EXPECT_EQ(r.options->stageNum, 57);
    EXPECT_FLOAT_EQ(r.options->timeLimit, 90.0f);
    // The stage table decides whether a stage exists; the command line only reads the form.
    r = ParseCommandLine({"--stage", "basic:-1"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->stageNum, -1);
    // hasStage is what tells a stage named on the command line from none given.
    EXPECT_FALSE(ParseCommandLine({}).options->hasStage);
}

// The skill may come after an equals sign or as the next argument, so "--autoplay=0.25" and
// "--autoplay 0" both count. Without one, 0.8 is expected, even when the bot is off. --campaign
// alone must turn the bot on, and a skill given beside it must still be kept.
TEST(CommandLine, AutoplayTakesAnOptionalSkillAndTheCampaignImpliesTheBot) {
    struct Case {
        std::vector<std::string> args;
        bool autoplay;
        float skill;
        bool campaign;
    };
    const Case cases[] = {{{"--headless"}, false, 0.8f, false},
                          {{"--autoplay"}, true, 0.8f, false},
                          {{"--autoplay=0.25", "--stage", "basic:2"}, true, 0.25f, false},
                          {{"--autoplay", "0"}, true, 0.0f, false},
                          {{"--campaign"}, true, 0.8f, true},
                          {{"--campaign", "--autoplay=1"}, true, 1.0f, true}};
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.options) << c.args[0] << ": " << r.output;
        EXPECT_EQ(r.options->autoplay, c.autoplay) << c.args[0];
        EXPECT_FLOAT_EQ(r.options->autoplaySkill, c.skill) << c.args[0];
        EXPECT_EQ(r.options->campaign, c.campaign) << c.args[0];
    }
    // Here another flag follows --autoplay, so it must not be taken for the skill: the stage is
    // still read as basic:4. Zero retries is the lowest accepted count; the bad-input test rejects
    // -1.
    auto r = ParseCommandLine({"--autoplay", "--stage", "basic:4", "--summary", "text", "--campaign-retries", "0"});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_TRUE(r.options->hasStage);
    EXPECT_EQ(r.options->stageNum, 4);
    EXPECT_TRUE(r.options->readableSummary);
    EXPECT_EQ(r.options->campaignRetries, 0);
}

// Each row lists the expected value of all the fields compared below, so a flag that disturbs an
// unrelated field fails too. The empty row fixes the defaults. The window and the picture have
// separate sizes: --window 800x600 leaves the screenshot at 1280 by 720.
TEST(CommandLine, ReadsTheWindowAndScreenshotFlags) {
    struct Case {
        std::vector<std::string> args;
        int windowWidth, windowHeight;
        bool fullscreen, fpsOverlay;
        std::string glApi, screenshot;
        float at;
        int shotWidth, shotHeight;
    };
    // The last row takes both ends of the allowed range, 1 and 16384; the bad-input test tries 0
    // and 16385 as window widths.
    const Case cases[] = {
        {{}, 1280, 720, false, false, "auto", "", 0, 1280, 720},
        {{"--window", "800x600", "--fullscreen", "--fps-overlay", "--gl", "es"}, 800, 600, true, true, "es", "", 0,
         1280, 720},
        {{"--screenshot", "a.png"}, 1280, 720, false, false, "auto", "a.png", 0, 1280, 720},
        {{"--screenshot", "b.png", "--at", "12.5", "--size", "640x360", "--stage", "basic:3", "--autoplay"}, 1280, 720,
         false, false, "auto", "b.png", 12.5f, 640, 360},
        {{"--gl", "core", "--screenshot", "c.png", "--size", "1x16384"}, 1280, 720, false, false, "core", "c.png", 0, 1,
         16384},
    };
    // The moments of the dialogs instead of a game time.
    for (const char* moment : {"continue", "result"}) {
        auto r = ParseCommandLine({"--screenshot", "d.png", "--at", moment});
        ASSERT_TRUE(r.options) << r.output;
        EXPECT_EQ(r.options->screenshotMoment, moment);
    }
    // A numeric --at leaves the moment empty, which is how the two forms are told apart.
    EXPECT_EQ(ParseCommandLine({"--screenshot", "d.png", "--at", "7"}).options->screenshotMoment, "");
    EXPECT_TRUE(ParseCommandLine({"--mute", "--window", "800x600"}).options->mute);
    EXPECT_FALSE(ParseCommandLine({"--window", "800x600"}).options->mute);
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        // Reads a second argument whenever there is a first, so a row here needs either no
        // arguments or at least two.
        const std::string name = c.args.empty() ? "(none)" : c.args[0] + " " + c.args[1];
        ASSERT_TRUE(r.options) << name << ": " << r.output;
        const Options& o = *r.options;
        EXPECT_EQ(o.windowWidth, c.windowWidth) << name;
        EXPECT_EQ(o.windowHeight, c.windowHeight) << name;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << name;
        EXPECT_EQ(o.fpsOverlay, c.fpsOverlay) << name;
        EXPECT_EQ(o.glApi, c.glApi) << name;
        EXPECT_EQ(o.screenshotFile, c.screenshot) << name;
        EXPECT_FLOAT_EQ(o.screenshotAt, c.at) << name;
        EXPECT_EQ(o.screenshotWidth, c.shotWidth) << name;
        EXPECT_EQ(o.screenshotHeight, c.shotHeight) << name;
    }
}

// Help returns no options, just as an error does; only the exit code of 0 sets it apart.
TEST(CommandLine, HelpListsTheFlagsAndExitsZero) {
    auto r = ParseCommandLine({"--help"});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    // This list is kept by hand, so a new flag is checked only once it is added here.
    for (const char* flag : {"--headless", "--seed", "--frames", "--data-dir", "--settings", "--stage", "--time-limit",
                             "--autoplay", "--campaign", "--summary", "--window", "--fullscreen", "--fps-overlay",
                             "--gl", "--screenshot", "--at", "--size", "--report-resources", "--mute"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

// Each row must be refused by itself. Several sit just past a limit: 18446744073709551616 is 2^64,
// one more than 64 unsigned bits can hold, and 1e39 is above the largest float, about 3.4e38.
// Others, such as "basic:3x" and "12a0x720", begin with a good number, so a parser that stops at
// the first bad character would wrongly accept them.
TEST(CommandLine, BadInputGivesOneLineAndExitCodeTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--seed", "abc"}, {"--frames", "-3"}, {"--frames"}, {"--settings", "/no/such/file.json"},
        {"stray"}, {"--stage", "basic"}, {"--stage", "basic:x"}, {"--stage", ":3"}, {"--stage", "basic:3x"},
        {"--time-limit", "0"}, {"--time-limit", "nan"}, {"--time-limit", "1e39"}, {"--time-limit", "inf"},
        {"--seed", "-1"}, {"--seed", "18446744073709551616"}, {"--seed", "+5"}, {"--data-dir", ""},
        {"--autoplay=1.5"}, {"--autoplay=-0.1"}, {"--autoplay=good"},
        {"--summary", "xml"}, {"--campaign-retries", "-1"},
        // Sizes are WIDTHxHEIGHT of positive numbers up to 16384; --at and --size belong to a screenshot, which
        // neither runs headless nor opens a window of its own.
        {"--window", "1280"}, {"--window", "x720"}, {"--window", "0x720"}, {"--window", "1280x-1"},
        {"--window", "1280x720x3"}, {"--window", "16385x720"}, {"--window", "12a0x720"}, {"--gl", "vulkan"},
        {"--screenshot"}, {"--at", "3"}, {"--size", "640x360"}, {"--screenshot", "a.png", "--at", "-1"},
        {"--screenshot", "a.png", "--at", "later"}, {"--screenshot", "a.png", "--at", "inf"},
        {"--screenshot", "a.png", "--size", "640"}, {"--screenshot", "a.png", "--headless"},
        {"--screenshot", "a.png", "--campaign"}, {"--screenshot", "a.png", "--window", "800x600"}};
    for (const auto& args : cases) {
        auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_EQ(r.exitCode, 2) << args[0];
        // No line break is allowed even at the end of the message.
        EXPECT_EQ(r.output.find('\n'), std::string::npos) << r.output;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(r.output.rfind("quellfort: ", 0), 0u) << r.output;
    }
}

// --scene pictures a screen of the main menu, so it belongs to a screenshot and names no battle.
TEST(CommandLine, SceneNamesAScreenOfTheMenuForAScreenshot) {
    // The names come from the menu's own list, so a scene added there is tested without a change
    // here.
    for (const std::string& name : MenuSceneNames()) {
        auto r = ParseCommandLine({"--screenshot", "m.png", "--scene", name});
        ASSERT_TRUE(r.options) << r.output;
        EXPECT_EQ(r.options->menuScene, name);
    }
    // In order: a scene without a screenshot, the name "nowhere", a scene beside a stage, and a
    // scene beside --at.
    const std::vector<std::vector<std::string>> bad = {
        {"--scene", "menu"},
        {"--screenshot", "m.png", "--scene", "nowhere"},
        {"--screenshot", "m.png", "--scene", "menu", "--stage", "basic:2"},
        {"--screenshot", "m.png", "--scene", "loading", "--at", "3"}};
    for (const auto& args : bad) {
        auto r = ParseCommandLine(args);
        // Labelled by the last argument, since three of the rows share the first.
        EXPECT_FALSE(r.options) << args.back();
        EXPECT_EQ(r.exitCode, 2) << args.back();
    }
}

}  // namespace
}  // namespace Quellfort::App
