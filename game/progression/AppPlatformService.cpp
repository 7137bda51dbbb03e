#include "game/progression/AppPlatformService.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "game/progression/AesEncryptUtils.h"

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

}  // namespace

void AppPlatformService::DefineSettings() { Engine::Settings::Global().DefineString(AesKeySetting, DefaultAesKey); }

AppPlatformService::AppPlatformService()
    : _aesKey(ConfiguredKey()), _localFileStorage(_aesKey, Engine::DataFolder::Get() / UserDataFileName) {}

std::string AppPlatformService::LoadUserData(const UserDataCheck& accepts) {
    return _localFileStorage.ReadFileOrRecover(accepts);
}

void AppPlatformService::StoreUserData(const std::string& value) { _localFileStorage.WriteFile(value); }

}  // namespace Quellfort::Platform
