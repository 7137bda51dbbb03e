#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

namespace Quellfort::App {

namespace {

// Keeps only the first line of CLI11's message: bad input gets one clear line.
std::string FirstLine(const std::string& text) {
    auto nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    CLI::App app{"Quellfort: hold the coast against landing craft, tanks, helicopters and planes.", "quellfort"};
    app.add_flag("--headless", o.headless, "Run without a window or audio device, on a fixed time step");
    app.add_option("--seed", o.seed, "Seed of the random source (headless runs repeat exactly)");
    app.add_option("--frames", o.frames, "Number of frames to run, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "Folder for the save file, its backup, logs and settings");
    app.add_option("--settings", o.settingsFile, "Settings file (JSON) to use")->check(CLI::ExistingFile);
    app.add_flag("--verbose", o.verbose, "Log informational lines too");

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
    result.options = o;
    return result;
}

}  // namespace Quellfort::App
