#pragma once
// Recording a battle as it is played, and giving a replay the world it was recorded in.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/InputRecording.h"
#include "engine/platform/Settings.h"
#include "game/progression/LocalUserData.h"
#include "game/progression/UserDataService.h"
#include "game/replay/Replay.h"

namespace Quellfort::Replay {

// The settings that change how a battle plays (aim sensitivity, inverted aim, ...): a replay carries their values
// and plays with them. Settings that are not defined in this build are left out.
const std::vector<std::string>& PlaySettingNames();

// The facts of a battle about to start: this build's version and stage table, the stage and seed, the player's
// record as it is now and the values of the play settings.
ReplayInfo CaptureInfo(std::uint64_t seed, StageCategory category, int stageNum, bool nobodyWatches);

// Records one battle's input from before its first frame; Finish hands over the replay.
class BattleRecorder {
public:
    BattleRecorder(Engine::InputService& input, ReplayInfo info);
    // The replay of what has been played so far; recording goes on.
    Replay Snapshot(const std::string& summary) const;
    // Stops recording.
    Replay Finish(const std::string& summary);

private:
    ReplayInfo _info;
    Engine::InputRecorder _recorder;
};

// While alive, the game plays a replay's world: the player's record of the replay in place of the real one, the
// replay's play settings, and a scratch data folder for whatever the battle writes (its save, the event log).
// Nothing the replayed battle does reaches the player's own save: the real record is back in memory, unchanged,
// when this ends. Throws std::runtime_error when the scratch folder cannot be made.
class ReplaySandbox {
public:
    explicit ReplaySandbox(const ReplayInfo& info);
    ~ReplaySandbox();
    ReplaySandbox(const ReplaySandbox&) = delete;
    ReplaySandbox& operator=(const ReplaySandbox&) = delete;

    const std::filesystem::path& scratchFolder() const { return _scratch; }

private:
    struct SavedSetting {
        std::string name;
        nlohmann::json value;
    };
    void ApplySettings(const nlohmann::json& settings);

    std::filesystem::path _realFolder;
    std::filesystem::path _scratch;
    std::string _realRecord;  // as JSON text
    std::vector<SavedSetting> _savedSettings;
    std::unique_ptr<UserDataService::ChangeScope> _holdSaves;
};

// Reads a setting of any type as JSON; null when it is not defined.
nlohmann::json SettingAsJson(const Engine::Settings& settings, const std::string& name);
// Sets a setting from JSON of its type; false when the value does not fit it (the setting keeps its value).
bool SetSettingFromJson(Engine::Settings& settings, const std::string& name, const nlohmann::json& value);

}  // namespace Quellfort::Replay
