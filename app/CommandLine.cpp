/*
 * Turns the program's arguments into Options, or into a message and an exit code. ParseCommandLine
 * declares the options with CLI11, which writes plain values straight into the Options object and
 * runs the checks while parsing. Values with a form of their own, such as a stage or a size, land
 * in local strings and are split after the parse. SplitStage and SplitSize serve both as checks
 * and as converters, so text that passed the check converts the same way later.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "app/Gallery.h"

#include "app/MenuGame.h"

namespace Quellfort::App {

namespace {

// Keeps only the first line of CLI11's message: bad input gets one clear line.
std::string FirstLine(const std::string& text) {
    auto nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

}  // namespace

// Cuts "basic:3" into "basic" and 3. The outputs are written only on success. The category word is
// not judged here, and a negative number passes too; CheckStageSelection knows which stages exist.
bool SplitStage(const std::string& text, std::string& category, int& number) {
    auto colon = text.find(':');
    // Refuses text with no colon, with nothing before it (":3") or nothing after it ("basic:").
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(digits, &used);
    } catch (const std::exception&) {
        return false;
    }
    // `used` is where stol stopped, so "3x" fails with 1 of 2 characters read. The range test
    // matters where long is wider than int and the cast would change the value.
    if (used != digits.size() || value < INT_MIN || value > INT_MAX) return false;
    category = text.substr(0, colon);
    number = static_cast<int>(value);
    return true;
}

// Reads "1280x720" as 1280 and 720. Only a small x separates them, and a second one, as in
// "1280x720x2", fails the digit test of the height.
bool SplitSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& digits, int& out) {
        // At most five digits, so the largest value stoi can meet is 99999 and it cannot overflow.
        // Signs and spaces are refused as non-digits.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return out >= 1 && out <= 16384;
    };
    // Both sides go into locals first, so a good width with a bad height leaves the caller's size
    // as it was.
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

// CLI11 keeps references to `o` and to the local strings, so they have to live until the parse is
// over. Options that name others in excludes() must come after them, because CLI11 looks the name
// up at once and throws if it is missing.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    CLI::App app{"Quellfort: hold the coast against landing craft, tanks, helicopters and planes.", "quellfort"};
    app.add_flag("--headless", o.headless, "Run without a window or audio device, on a fixed time step");
    app.add_option("--seed", o.seed, "Seed of the random source (headless runs repeat exactly)")
        ->check([](const std::string& text) {
            // CLI11 would wrap "-1" and overlong numbers around to some other seed.
            const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            std::uint64_t value = 0;
            // from_chars reports overflow as an error, so 18446744073709551616, one above the
            // largest seed, is refused and not wrapped to 0.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            return digits && error == std::errc() && end == text.data() + text.size()
                       ? std::string()
                       : "SEED must be a whole number from 0 to 18446744073709551615";
        });
    app.add_option("--frames", o.frames, "Number of frames to run, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "Folder for the save file, its backup, logs and settings")
        ->check([](const std::string& text) {
            return text.empty() ? "the data folder must be named (an empty name would mean the default one)"
                                : std::string();
        });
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
        ->check([](const std::string& text) {
            // NaN would switch the limit off and 1e39 is no float; both pass a plain "positive number" check.
            double seconds = std::nan("");
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
            // The whole text has to be used up: "10s" stops at the s and is refused.
            const bool number = error == std::errc() && end == text.data() + text.size();
            return number && std::isfinite(seconds) && seconds > 0 && seconds <= Options::MaxTimeLimitSeconds
                       ? std::string()
                       : "SECONDS must be a number greater than 0 and at most 1000000";
        });
    std::string autoplay;
    app.add_option("--autoplay", autoplay, "Let the built-in bot play, with a skill from 0 (helpless) to 1 (default 0.8)")
        ->expected(0, 1)
        ->check([](const std::string& text) {
            // The skill may be left out after --autoplay, so empty text is accepted and the
            // default skill stays.
            if (text.empty()) return std::string();
            // The start value lies outside the range, so text that stof throws on is refused
            // without a flag of its own. "nan" is refused as well, since its comparisons are
            // false.
            float skill = -1;
            std::size_t used = 0;
            try {
                skill = std::stof(text, &used);
            } catch (const std::exception&) {
            }
            return used == text.size() && skill >= 0 && skill <= 1 ? std::string() : "SKILL must be a number in [0, 1]";
        });
    app.add_flag("--campaign", o.campaign, "Let the bot play basic 1-10 then advanced 1-100 in order on one save, "
                 "through the menus (ability points spent before every battle)");
    app.add_option("--campaign-retries", o.campaignRetries, "Replays of a lost stage before the campaign stops")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--report-resources", o.reportResources,
                 "After every battle of a campaign, print the objects still alive and the peak memory to stderr; "
                 "exit 1 if objects outlive their battle");

    auto* replay = app.add_option("--replay", o.replayFile,
                                  "Play a recorded battle again to its end, in the window (Esc pauses, 1/2/4 set the "
                                  "speed) or with --headless, and print its summary; the data folder's replays/ keeps "
                                  "the last 20 battles");
    app.add_option("--replay-speed", o.replaySpeed, "Replay speed in the window: 1, 2 or 4 frames per frame shown")
        ->check(CLI::IsMember({1, 2, 4}))
        ->needs(replay);
    // An exclusion in CLI11 works both ways, so it is enough to state it on one of the two
    // options.
    replay->excludes("--stage")->excludes("--campaign")->excludes("--autoplay");

    std::string summary = "json";
    app.add_option("--summary", summary, "How a battle's summary is printed: json (one line) or text")
        ->check(CLI::IsMember({"json", "text"}));

    // Shared by --window and --screenshot's --size. The numbers are thrown away here and read
    // again after the parse.
    auto sizeCheck = [](const std::string& text) {
        int w = 0, h = 0;
        return SplitSize(text, w, h) ? std::string() : "expected WIDTHxHEIGHT, e.g. 1280x720";
    };
    std::string windowSize, screenshotSize;
    auto* window = app.add_option("--window", windowSize, "Window size in points, WIDTHxHEIGHT (default 1280x720)")
                       ->check(sizeCheck);
    app.add_flag("--fullscreen", o.fullscreen, "Open the window full screen at the desktop's resolution");
    app.add_flag("--fps-overlay", o.fpsOverlay, "Show the frame time and frames per second in a corner");
    app.add_flag("--mute", o.mute, "Open no sound device: the window game runs silent");
    app.add_option("--gl", o.glApi, "Graphics API: auto (OpenGL 3.3 core, else OpenGL ES 3.0), core or es")
        ->check(CLI::IsMember({"auto", "core", "es"}));
    auto* screenshot =
        app.add_option("--screenshot", o.screenshotFile,
                       "Play the battle of --stage (default basic:1) headless up to --at, write one drawn frame as "
                       "this PNG file and exit; needs no display");
    std::string at;
    app.add_option("--at", at,
                   "Game seconds to play before the screenshot (default 0), or continue / result: a second after "
                   "the continue offer opens or the result shows")
        ->check([](const std::string& text) {
            // The two words are let through before the number is tried; after the parse they go to
            // a different field than seconds do.
            if (text == "continue" || text == "result") return std::string();
            std::size_t used = 0;
            float seconds = -1;
            try {
                seconds = std::stof(text, &used);
            } catch (const std::exception&) {
            }
            // Text such as "1e39" makes stof throw and leaves -1, while "inf" parses and is
            // stopped by isfinite.
            return used == text.size() && seconds >= 0 && std::isfinite(seconds)
                       ? std::string()
                       : "expected SECONDS (0 or more), continue or result";
        })
        ->needs(screenshot);
    app.add_option("--size", screenshotSize, "Screenshot size in pixels, WIDTHxHEIGHT (default 1280x720)")
        ->check(sizeCheck)
        ->needs(screenshot);
    app.add_option("--scene", o.menuScene,
                   "Picture a screen of the main menu instead of a battle: " + MenuSceneList() +
                       " (in a scratch data folder with a made-up progress)")
        ->check(CLI::IsMember(MenuSceneNames()))
        ->needs(screenshot)
        ->excludes("--stage")
        ->excludes("--at");
    screenshot->excludes(replay);
    app.add_option("--gallery", o.gallery,
                   "Set up one gallery shot in the battle and picture it at its moment: " + GalleryNames())
        ->check([](const std::string& name) {
            return FindGalleryShot(name) ? std::string() : "no gallery shot of that name; there are " + GalleryNames();
        })
        ->needs(screenshot);
    // --headless is refused because a screenshot run is headless already.
    screenshot->excludes("--headless")->excludes("--campaign")->excludes(window)->excludes("--fullscreen");

    app.footer("Without --headless or --screenshot the window opens on the main menu (with --stage or --autoplay "
               "straight into that battle, basic:1 by default); with no display the program says so and runs "
               "headless.");

    // CLI11 takes arguments from the back of the vector, so "--seed 5" is passed as "5", "--seed".
    // `args` must not hold the program's own name, which would count as a stray argument.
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
    // The count tells a bare --autoplay from an absent one, as the string is empty in both cases.
    if (app.count("--autoplay") > 0) {
        o.autoplay = true;
        if (!autoplay.empty()) o.autoplaySkill = std::stof(autoplay);
    }
    // The campaign is played by the bot, so it switches autoplay on by itself and uses the default
    // skill unless --autoplay gave one.
    if (o.campaign) o.autoplay = true;
    o.readableSummary = summary == "text";
    if (!stage.empty()) {
        o.hasStage = true;
        // The result can be ignored because the option's check has already accepted this text.
        SplitStage(stage, o.stageCategory, o.stageNum);
    }
    // Empty text means the option was not given, and the default size in Options stays.
    if (!windowSize.empty()) SplitSize(windowSize, o.windowWidth, o.windowHeight);
    // One of two fields is set: "result" goes to the moment and "12.5" to the seconds. Without
    // --at both keep their defaults.
    if (at == "continue" || at == "result")
        o.screenshotMoment = at;
    else if (!at.empty())
        o.screenshotAt = std::stof(at);
    if (!screenshotSize.empty()) SplitSize(screenshotSize, o.screenshotWidth, o.screenshotHeight);
    result.options = o;
    return result;
}

}  // namespace Quellfort::App
