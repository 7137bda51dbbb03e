/*
 * Reads the service's ids from the settings and passes them on: the application id and key to
 * OfflineRewardVideo, the placement id to KivTopOnRewardAd.
 */
#include "game/services/KivTopOn.h"

#include "engine/platform/Settings.h"
#include "game/services/KivTopOnRewardAd.h"
#include "game/services/OfflineRewardVideo.h"

namespace Quipforge {

namespace {

// Defines the settings before each read, so the id getters also work when nothing has called Init
// yet.
std::string Setting(const char* key) {
    KivTopOn::DefineSettings();
    return Engine::Settings::Global().GetString(key);
}

}  // namespace

KivTopOn& KivTopOn::Instance() {
    static KivTopOn instance;
    return instance;
}

void KivTopOn::ResetForTesting() { _initialized = false; }

void KivTopOn::DefineSettings() {
    Engine::Settings& settings = Engine::Settings::Global();
    settings.DefineString(AppIdSetting, DefaultAppId);
    settings.DefineString(AppKeySetting, DefaultAppKey);
    settings.DefineString(RewardAdIdSetting, DefaultRewardAdId);
}

std::string KivTopOn::APP_ID() { return Setting(AppIdSetting); }

std::string KivTopOn::APP_KEY() { return Setting(AppKeySetting); }

std::string KivTopOn::REWARD_AD_ID() { return Setting(RewardAdIdSetting); }

void KivTopOn::Init() {
    if (_initialized) return;
    OfflineRewardVideo::Instance().Init(APP_ID(), APP_KEY());
    // Set only after the service call has returned; if that call throws, the next Init tries
    // again.
    _initialized = true;
}

void KivTopOn::InitRewardAd() { KivTopOnRewardAd::Instance().Init(REWARD_AD_ID()); }

}  // namespace Quipforge
