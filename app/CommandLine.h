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
    // --stage CATEGORY:NUMBER plays one battle of that stage. The category is kept as written; whether the
    // stage exists is the stage table's answer.
    bool hasStage = false;
    std::string stageCategory;
    int stageNum = 0;
    // Seconds of game time after which a battle ends as unfinished.
    float timeLimit = 1800.0f;
    static constexpr double MaxTimeLimitSeconds = 1e6;  // eleven days of game time
    // --autoplay[=SKILL]: the built-in bot plays the battle with this skill in [0, 1].
    bool autoplay = false;
    float autoplaySkill = 0.8f;
    // --campaign: the bot plays basic 1-10, then advanced 1-100, in order with one save, through the menus.
    bool campaign = false;
    int campaignRetries = 2;  // replays of a lost stage before the campaign stops
    bool reportResources = false;  // after every battle: live objects and peak memory on stderr
    // --summary text: a battle's summary as a few readable lines instead of one JSON line.
    bool readableSummary = false;
    // --replay FILE [--replay-speed 1|2|4]: plays a recorded battle again, in the window or with --headless.
    std::string replayFile;
    int replaySpeed = 1;

    // The window: --window WxH (points), --fullscreen, --fps-overlay, --gl auto|core|es.
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool fpsOverlay = false;
    std::string glApi = "auto";
    // --mute: the window game opens no sound device and runs silent.
    bool mute = false;
    // --screenshot FILE.png [--at SECONDS|continue|result] [--size WxH]: plays the battle on the fixed time step
    // up to that game time (or a second after the continue offer opens, or after the result), draws one frame of
    // that many pixels and writes it; needs no display.
    std::string screenshotFile;
    float screenshotAt = 0;
    std::string screenshotMoment;  // "continue", "result" or empty for a game time
    int screenshotWidth = 1280;
    int screenshotHeight = 720;
    // --gallery NAME: the screenshot shows one gallery shot (app/Gallery.h) instead of the plain battle.
    std::string gallery;
    // --scene NAME: the screenshot shows that screen of the main menu (app/MenuGame.h) instead of a battle.
    std::string menuScene;
};

// Reads "1280x720" into a width and a height, each in [1, 16384]; false when the text is not of that form.
bool SplitSize(const std::string& text, int& width, int& height);

// Splits "basic:3" into its category text and number; false when the text is not of that form.
bool SplitStage(const std::string& text, std::string& category, int& number);

struct ParseResult {
    std::optional<Options> options;  // empty when the program should exit
    int exitCode = 0;                // 0 after --help, 2 for bad flags or values
    std::string output;              // help text (stdout) or the one-line error (stderr)
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

}  // namespace Quellfort::App
