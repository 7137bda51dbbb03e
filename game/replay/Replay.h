#pragma once
// A recorded battle: what it was played with (version, stage table, seed, stage, the player's record and the
// settings that change play) and every frame's input, so it can be played again to the same end.
//
// The file is text: a first line naming the format, one line of JSON with the battle's facts, then one line per
// recorded frame, event and button change, an end line with the frame count and the original summary.
//
//   QUELLFORT-REPLAY 1
//   {"version":"1.0.1","stageTable":"…","seed":7,"stage":{"category":"basic","num":3},…}
//   frames 5400 holders 1
//   F 1 3c888889 1920 1080        frame, frame time (float bits), screen size
//   E 0 -1 44700000 44070000 0    an input event: kind, id, x and y (float bits), key
//   B 0 1 Fire                    a button change: holder, press, name
//   end 5400
//   {"stage":…}                   the summary of the recorded battle
//
// Reading is bounded (MaxFileBytes, MaxLineBytes, MaxNameBytes) and checks every value, so a damaged or hostile
// file is refused with a message naming the line, never run.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/input/InputRecording.h"
#include "game/core/StageCategory.h"

namespace Quellfort::Replay {

inline constexpr const char* FormatLine = "QUELLFORT-REPLAY 1";
inline constexpr std::size_t MaxFileBytes = 64u << 20;
inline constexpr std::size_t MaxLineBytes = 1u << 20;  // the facts line holds the player's record
inline constexpr std::size_t MaxNameBytes = 64;        // a virtual button's name
inline constexpr std::int64_t MaxFrames = 60LL * 60 * 60 * 24;  // a day of frames at 60 fps

// What a battle was played with.
struct ReplayInfo {
    // Where the recording begins: "battle" (a battle scene built in a fresh runtime, as --stage and headless runs
    // play it) or "menu" (the window game's whole session from its main menu, through every battle of it).
    std::string start = "battle";
    std::string version;     // the game version that recorded it
    std::string stageTable;  // the fingerprint of the stage table it was played on
    std::uint64_t seed = 1;
    StageCategory category = StageCategory::Basic;
    int stageNum = 1;
    bool nobodyWatches = true;  // headless (rewarded videos without a close button) or in a window
    std::string userData;       // the player's record as JSON at the start
    nlohmann::json settings = nlohmann::json::object();  // the settings that change play, by name
    std::string recordedAt;     // UTC, "2026-12-24T23:50:00Z"
};

struct Replay {
    ReplayInfo info;
    Engine::InputRecording input;
    std::string summary;  // the recorded battle's summary as one JSON line
};

// This build's version ("1.0.1" from the build) and its stage table's fingerprint.
std::string GameVersion();
std::string StageTableFingerprint();

std::string ToText(const Replay& replay);

struct ReadResult {
    std::optional<Replay> replay;
    std::string error;  // why there is none
};

ReadResult FromText(std::string_view text);
// Reads at most MaxFileBytes of a regular file.
ReadResult Load(const std::filesystem::path& file);

// Empty when this build can play the replay; otherwise why not (another version, another stage table).
std::optional<std::string> CheckPlayable(const ReplayInfo& info);

}  // namespace Quellfort::Replay
