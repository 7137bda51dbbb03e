/*
 * Captures what a battle needs to be played again, and later sets the running game up the same
 * way. CaptureInfo takes the seed, stage, player's record and play settings, and BattleRecorder
 * joins them with the recorded input. ReplaySandbox puts that record and those settings into the
 * live game, with a scratch folder as the data folder, and its destructor puts the real ones back.
 * It changes process-wide state, so the order of its steps matters.
 */
#include "game/replay/BattleRecording.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "game/progression/ControlOptions.h"
#include "game/progression/GameManager.h"

namespace Quellfort::Replay {

namespace {

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::filesystem::path MakeScratchFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "quellfort-replay-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string itself, so afterwards pattern holds
    // the name of the new folder.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder for the replay in " + base.string());
    return pattern;
}

// Puts `source` in the place of `target`. Records cannot be assigned (their maps keep constant keys), but their
// maps can be swapped.
void Replace(LocalUserData& target, LocalUserData source) {
    // The fields are moved over one by one, so a field added to LocalUserData must be added here
    // too, or a replay would run with the player's own value. The target's old maps end up in the
    // by-value parameter and die with it.
    target.basicStageMaxPassedNum = source.basicStageMaxPassedNum;
    target.advancedStageMaxPassedNum = source.advancedStageMaxPassedNum;
    target.basicStageStarDict.swap(source.basicStageStarDict);
    target.advancedStageStarDict.swap(source.advancedStageStarDict);
    target.preferredStageCategory = source.preferredStageCategory;
    target.bonusPointBalance = source.bonusPointBalance;
    target.abilityLevelDict.swap(source.abilityLevelDict);
    target.extraAbilityPoint = source.extraAbilityPoint;
}

}  // namespace

// What turns the same input into different play: how far a drag or stick turns, where the buttons are (the
// recorded pointers are screen points) and which key presses which button.
const std::vector<std::string>& PlaySettingNames() {
    // Built on the first call and then shared; the setting key of each bindable action follows the
    // five fixed names.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list = {OptionKeys::AimSensitivity, OptionKeys::InvertVerticalAim,
                                         OptionKeys::LeftHandedLayout, OptionKeys::TextSize,
                                         OptionKeys::SafeAreaMargin};
        for (const BindableAction& action : BindableActions()) list.push_back(action.settingKey);
        return list;
    }();
    return names;
}

nlohmann::json SettingAsJson(const Engine::Settings& settings, const std::string& name) {
    if (!settings.IsDefined(name)) return nullptr;
    // The type is found by trial: a getter that throws std::logic_error hands over to the next.
    try { return settings.GetFloat(name); } catch (const std::logic_error&) {}
    try { return settings.GetBool(name); } catch (const std::logic_error&) {}
    try { return settings.GetInt(name); } catch (const std::logic_error&) {}
    try { return settings.GetString(name); } catch (const std::logic_error&) {}
    return nullptr;
}

bool SetSettingFromJson(Engine::Settings& settings, const std::string& name, const nlohmann::json& value) {
    // The setting's present type decides what is accepted: a float setting takes the JSON number 1
    // as well as 1.5, while an int setting refuses 1.5. An undefined setting reads as null,
    // matches no branch and gives false.
    const nlohmann::json current = SettingAsJson(settings, name);
    try {
        if (current.is_number_float() && value.is_number()) settings.SetFloat(name, value.get<float>());
        else if (current.is_boolean() && value.is_boolean()) settings.SetBool(name, value.get<bool>());
        else if (current.is_number_integer() && value.is_number_integer()) settings.SetInt(name, value.get<int>());
        else if (current.is_string() && value.is_string()) settings.SetString(name, value.get<std::string>());
        else return false;
    } catch (const std::exception&) {  // a value the setting does not accept
        return false;
    }
    return true;
}

ReplayInfo CaptureInfo(std::uint64_t seed, StageCategory category, int stageNum, bool nobodyWatches) {
    ReplayInfo info;
    info.version = GameVersion();
    info.stageTable = StageTableFingerprint();
    info.seed = seed;
    info.category = category;
    info.stageNum = stageNum;
    info.nobodyWatches = nobodyWatches;
    // Kept as text, so later changes to the live record do not reach the replay.
    info.userData = GameManager::Instance().UserDataService().Get().ToJsonText();
    for (const std::string& name : PlaySettingNames()) {
        nlohmann::json value = SettingAsJson(Engine::Settings::Global(), name);
        if (!value.is_null()) info.settings[name] = std::move(value);
    }
    info.recordedAt = UtcNow();
    return info;
}

// ---- recorder ----

BattleRecorder::BattleRecorder(Engine::InputService& input, ReplayInfo info)
    : _info(std::move(info)), _recorder(input) {}

// Snapshot and Finish both use the info given at construction, so the replay carries the record
// and settings from then, not what the battle has made of them since.
Replay BattleRecorder::Snapshot(const std::string& summary) const { return {_info, _recorder.Snapshot(), summary}; }

Replay BattleRecorder::Finish(const std::string& summary) { return {_info, _recorder.Take(), summary}; }

// ---- sandbox ----

// The scratch folder is the data folder before the game manager is first asked for, so a process that only
// plays a replay never opens the player's save at all.
ReplaySandbox::ReplaySandbox(const ReplayInfo& info) : _realFolder(Engine::DataFolder::Get()), _scratch(MakeScratchFolder()) {
    Engine::DataFolder::Set(_scratch);
    UserDataService& userData = GameManager::Instance().UserDataService();
    _realRecord = userData.Get().ToJsonText();
    auto recorded = LocalUserData::FromJsonText(info.userData);
    // Blank text or JSON null gives no record; text of the wrong form has already thrown in
    // FromJsonText.
    if (!recorded) throw std::runtime_error("the replay has no player's record");
    RepairLocalUserData(*recorded);
    // Saves wait until the scope closes, and by then the real record is back.
    _holdSaves = std::make_unique<UserDataService::ChangeScope>(userData);
    // Get() returns a reference, so this changes the service's own record and its queries answer
    // from the recorded one.
    Replace(userData.Get(), std::move(*recorded));
    ApplySettings(info.settings);
}

ReplaySandbox::~ReplaySandbox() {
    UserDataService& userData = GameManager::Instance().UserDataService();
    if (auto real = LocalUserData::FromJsonText(_realRecord)) {
        Replace(userData.Get(), std::move(*real));
        userData.ForgetChangesInScope();  // the record is as it was: there is nothing to save
    }
    // Closing the scope with the change flag set would save, so the flag is dropped before this.
    // The scratch folder is still the data folder here and is switched back afterwards.
    _holdSaves.reset();
    for (const SavedSetting& s : _savedSettings) SetSettingFromJson(Engine::Settings::Global(), s.name, s.value);
    Engine::DataFolder::Set(_realFolder);
    std::error_code ec;
    // The error-code form reports a filesystem failure instead of throwing, so a folder that
    // cannot be removed does not break the destructor.
    std::filesystem::remove_all(_scratch, ec);
}

void ReplaySandbox::ApplySettings(const nlohmann::json& settings) {
    Engine::Settings& global = Engine::Settings::Global();
    for (const auto& [name, value] : settings.items()) {
        const auto& known = PlaySettingNames();
        // Names outside PlaySettingNames are skipped, so a replay changes no other setting. The
        // name comes from the replay and can be long, hence the cut to 64 characters in the log.
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            Engine::Log::Warning(Engine::Log::Format("the replay's setting ", name.substr(0, 64), " changes no play; ignored"));
            continue;
        }
        nlohmann::json current = SettingAsJson(global, name);
        if (current.is_null()) {
            Engine::Log::Warning(Engine::Log::Format("the replay's setting ", name, " is unknown here; ignored"));
            continue;
        }
        // Saved before the attempt; if the value is then refused, the destructor just writes the
        // same value back.
        _savedSettings.push_back({name, current});
        if (!SetSettingFromJson(global, name, value))
            Engine::Log::Warning(Engine::Log::Format("the replay's value of ", name, " does not fit; ignored"));
    }
}

}  // namespace Quellfort::Replay
