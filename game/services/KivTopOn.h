#pragma once
// Initialises the rewarded-video service once per process with the game's application id and key, and sets up
// the rewarded-video placement. The three ids are settings whose defaults are the ids issued for the game.
#include <string>

namespace Quipforge {

class KivTopOn {
public:
    static KivTopOn& Instance();
    // Test-only: the next Init initialises the service again.
    static void ResetForTesting();

    static constexpr const char* AppIdSetting = "TopOnAppId";
    static constexpr const char* DefaultAppId = "a31847c2e408d5";
    static constexpr const char* AppKeySetting = "TopOnAppKey";
    static constexpr const char* DefaultAppKey = "c17e5f03ab28e6914fd0c7a35be18d026";
    static constexpr const char* RewardAdIdSetting = "TopOnRewardAdId";
    static constexpr const char* DefaultRewardAdId = "b20473fa1d58c6";
    static void DefineSettings();

    static std::string APP_ID();
    static std::string APP_KEY();
    static std::string REWARD_AD_ID();

    // The first call initialises the service with APP_ID and APP_KEY; later calls do nothing.
    void Init();
    // Registers REWARD_AD_ID for automatic loading (once per process, see KivTopOnRewardAd::Init).
    void InitRewardAd();

private:
    static inline bool _initialized = false;
};

}  // namespace Quipforge
