/*
 * Gathers the setting definitions of the game's modules into one call and decides which file the
 * settings are saved to. SaveSettings asks SettingsFile for the path on each save, so a path given
 * to SetSettingsFile takes effect from the next save on.
 */
#include "game/progression/GameSettings.h"

#include "engine/audio/AudioSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "game/core/GameConfig.h"
#include "game/progression/ControlOptions.h"
#include "game/progression/AppPlatformService.h"
#include "game/services/KivTapDB.h"
#include "game/services/KivTopOn.h"
#include "game/services/OfflineRewardVideo.h"

namespace Quellfort {

// Each module defines its own keys, so a module with new settings needs its call added here.
void DefineGameSettings() {
    GameConfig::DefineLayers();
    Engine::AudioSettings::Define(Engine::Settings::Global());
    DefineControlOptions();
    Platform::AppPlatformService::DefineSettings();
    Kiv::Utils::KivTapDB::DefineSettings();
    Quipforge::KivTopOn::DefineSettings();
    Quipforge::OfflineRewardVideo::DefineSettings();
    Engine::Settings::Global().DefineString(GameSceneKeySetting, DefaultGameSceneKey);
}

std::string GameSceneKey() { return Engine::Settings::Global().GetString(GameSceneKeySetting); }

namespace {
// An empty path means that no file was chosen; setting an empty one returns to the data folder's
// default.
std::filesystem::path& ChosenSettingsFile() {
    static std::filesystem::path file;
    return file;
}
}  // namespace

void SetSettingsFile(std::filesystem::path file) { ChosenSettingsFile() = std::move(file); }

std::filesystem::path SettingsFile() {
    if (!ChosenSettingsFile().empty()) return ChosenSettingsFile();
    return Engine::DataFolder::Get() / "settings.json";
}

bool SaveSettings() {
    std::string error;
    // Failure can arrive as false with `error` filled in or as an exception, including one from
    // finding the data folder. Both end in the same warning and false, so callers need to check
    // only the result.
    try {
        if (Engine::Settings::Global().SaveFile(SettingsFile(), &error)) return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    Engine::Log::Warning("the settings were not saved: " + error);
    return false;
}

}  // namespace Quellfort
