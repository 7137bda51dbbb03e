#include "game/progression/AppPlatformService.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "game/progression/AesEncryptUtils.h"
#include "game/progression/LocalUserData.h"

namespace Quellfort::Platform {

namespace {

std::string ConfiguredKey() {
    AppPlatformService::DefineSettings();
    std::string key = Engine::Settings::Global().GetString(AppPlatformService::AesKeySetting);
    if (!Kiv::Utils::AesEncryptUtils::IsValidKey(key))
        throw std::invalid_argument(std::string("the setting ") + AppPlatformService::AesKeySetting +
                                    " must be 16, 24 or 32 bytes of UTF-8 text");
    return key;
}

// What a stored record shows of the player's progress: every measure only grows in play (points do not: they
// are spent), so a record lower in any of them than an older one has lost something.
std::optional<std::vector<long long>> ProgressOf(const std::string& text) {
    std::optional<LocalUserData> data = LocalUserData::FromJsonText(text);
    if (!data) return std::nullopt;
    long long stars = 0, levels = 0;
    for (const auto& [stage, count] : data->basicStageStarDict) stars += count;
    for (const auto& [stage, count] : data->advancedStageStarDict) stars += count;
    for (const auto& [ability, level] : data->abilityLevelDict) levels += level;
    return std::vector<long long>{data->basicStageMaxPassedNum, data->advancedStageMaxPassedNum, stars, levels};
}

}  // namespace

void AppPlatformService::DefineSettings() { Engine::Settings::Global().DefineString(AesKeySetting, DefaultAesKey); }

AppPlatformService::AppPlatformService()
    : _aesKey(ConfiguredKey()), _localFileStorage(_aesKey, Engine::DataFolder::Get() / UserDataFileName) {
    _localFileStorage.SetProgressOf(ProgressOf);
    _localFileStorage.RemoveDebris();
}

std::string AppPlatformService::LoadUserData(const UserDataCheck& accepts) {
    return _localFileStorage.ReadFileOrRecover(accepts);
}

// The game's thread only hands the text over; its encryption, the file's writes and syncs run on the storage's
// writer thread.
void AppPlatformService::StoreUserData(const std::string& value) { _localFileStorage.WriteFileInBackground(value); }

void AppPlatformService::WaitForStores() { _localFileStorage.WaitForWrites(); }

std::optional<std::string> AppPlatformService::StoreError() { return _localFileStorage.WriteError(); }

}  // namespace Quellfort::Platform
