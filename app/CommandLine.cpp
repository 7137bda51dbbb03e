#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <climits>
#include <stdexcept>

namespace Quellfort::App {

namespace {

// Keeps only the first line of CLI11's message: bad input gets one clear line.
std::string FirstLine(const std::string& text) {
    auto nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

}  // namespace

bool SplitStage(const std::string& text, std::string& category, int& number) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(digits, &used);
    } catch (const std::exception&) {
        return false;
    }
    if (used != digits.size() || value < INT_MIN || value > INT_MAX) return false;
    category = text.substr(0, colon);
    number = static_cast<int>(value);
    return true;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    CLI::App app{"Quellfort: hold the coast against landing craft, tanks, helicopters and planes.", "quellfort"};
    app.add_flag("--headless", o.headless, "Run without a window or audio device, on a fixed time step");
    app.add_option("--seed", o.seed, "Seed of the random source (headless runs repeat exactly)");
    app.add_option("--frames", o.frames, "Number of frames to run, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "Folder for the save file, its backup, logs and settings");
    app.add_option("--settings", o.settingsFile, "Settings file (JSON) to use")->check(CLI::ExistingFile);
    app.add_flag("--verbose", o.verbose, "Log informational lines too");
    std::string stage;
    app.add_option("--stage", stage, "Play one battle of this stage: basic:N or advanced:N")
        ->check([](const std::string& text) {
            std::string category;
            int number = 0;
            return SplitStage(text, category, number) ? std::string() : "expected CATEGORY:NUMBER, e.g. basic:3";
        });
    app.add_option("--time-limit", o.timeLimit, "Seconds of game time after which a battle ends unfinished")
        ->check(CLI::PositiveNumber);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    ParseResult result;
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.output = app.help();
        result.exitCode = 0;
        return result;
    } catch (const CLI::ParseError& e) {
        result.output = "quellfort: " + FirstLine(e.what()) + " (see --help)";
        result.exitCode = 2;
        return result;
    }
    if (!stage.empty()) {
        o.hasStage = true;
        SplitStage(stage, o.stageCategory, o.stageNum);
    }
    result.options = o;
    return result;
}

}  // namespace Quellfort::App
