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

TEST(CommandLine, HelpListsTheFlagsAndExitsZero) {
    auto r = ParseCommandLine({"--help"});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--seed", "--frames", "--data-dir", "--settings"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, BadInputGivesOneLineAndExitCodeTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--seed", "abc"}, {"--frames", "-3"}, {"--frames"}, {"--settings", "/no/such/file.json"},
        {"stray"}};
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
