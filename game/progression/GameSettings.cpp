#include "game/progression/GameSettings.h"

#include "engine/audio/AudioSettings.h"
#include "engine/platform/Settings.h"
#include "game/core/GameConfig.h"
#include "game/progression/AppPlatformService.h"
#include "game/services/KivTapDB.h"
#include "game/services/KivTopOn.h"
#include "game/services/OfflineRewardVideo.h"

namespace Quellfort {

void DefineGameSettings() {
    GameConfig::DefineLayers();
    Engine::AudioSettings::Define(Engine::Settings::Global());
    Platform::AppPlatformService::DefineSettings();
    Kiv::Utils::KivTapDB::DefineSettings();
    Quipforge::KivTopOn::DefineSettings();
    Quipforge::OfflineRewardVideo::DefineSettings();
    Engine::Settings::Global().DefineString(GameSceneKeySetting, DefaultGameSceneKey);
}

std::string GameSceneKey() { return Engine::Settings::Global().GetString(GameSceneKeySetting); }

}  // namespace Quellfort
