#pragma once
// The command line of the quellfort program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quellfort::App {

struct Options {
    bool headless = false;
    std::uint64_t seed = 1;
    std::int64_t frames = -1;  // -1: the mode's own length
    std::string dataDir;
    std::string settingsFile;
    bool verbose = false;
};

struct ParseResult {
    std::optional<Options> options;  // empty when the program should exit
    int exitCode = 0;                // 0 after --help, 2 for bad flags or values
    std::string output;              // help text (stdout) or the one-line error (stderr)
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

}  // namespace Quellfort::App
