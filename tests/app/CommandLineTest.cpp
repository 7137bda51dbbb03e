// Command-line parsing: valid flags, help, and one-line errors with exit code 2.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace Quellfort::App {
namespace {

TEST(CommandLine, ReadsEveryFlag) {
    auto r = ParseCommandLine({"--headless", "--seed", "42", "--frames", "10", "--data-dir", "/tmp/q"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_EQ(r.options->frames, 10);
    EXPECT_EQ(r.options->dataDir, "/tmp/q");
}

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
    EXPECT_FALSE(ParseCommandLine({}).options->hasStage);
}

TEST(CommandLine, HelpListsTheFlagsAndExitsZero) {
    auto r = ParseCommandLine({"--help"});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--seed", "--frames", "--data-dir", "--settings", "--stage", "--time-limit"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, BadInputGivesOneLineAndExitCodeTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--seed", "abc"}, {"--frames", "-3"}, {"--frames"}, {"--settings", "/no/such/file.json"},
        {"stray"}, {"--stage", "basic"}, {"--stage", "basic:x"}, {"--stage", ":3"}, {"--stage", "basic:3x"},
        {"--time-limit", "0"}};
    for (const auto& args : cases) {
        auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(r.output.find('\n'), std::string::npos) << r.output;
        EXPECT_EQ(r.output.rfind("quellfort: ", 0), 0u) << r.output;
    }
}

}  // namespace
}  // namespace Quellfort::App
