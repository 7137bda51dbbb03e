#pragma once
// The analytics facade: one operation per event of the game, each sent with its properties as a compact JSON
// text. Init passes the client id (a setting), the channel, the game version and the region flag to the back
// end (AnalyticsEventLog) once per process, through GameManager::InitPlatform. Events tracked before Init are
// dropped with a warning, as the back end is not set up yet.
#include <map>
#include <optional>
#include <string>

#include "game/services/AnalyticsEventLog.h"

namespace Kiv::Utils {

class KivTapDB {
public:
    KivTapDB() = delete;

    static constexpr const char* ClientIdSetting = "TapDBClientId";
    static constexpr const char* DefaultClientId = "tnqfav3kdrmz8yhoej";

    using InitValues = AnalyticsInitValues;
    using Properties = std::map<std::string, std::string>;

    // Defines the client id setting with its default; Init calls it too.
    static void DefineSettings();
    static void Init();
    // The values of the last Init; none before the first.
    static const std::optional<InitValues>& Initialized();
    // Test-only: back to the state before the first Init.
    static void ResetForTesting();

    // A rewarded video was asked to play / granted its reward; `source` names its purpose ("复活", "能力点").
    static void TopOnRewardAdPlay(const std::string& source);
    static void TopOnRewardAdReward(const std::string& source);
    static void AdClick(const std::string& source);
    static void AdClick(const Properties& propertiesDict);
    static void EnterGameButtonClick();
    static void WebsiteButtonClick();
    static void QQButtonClick();
    static void DevInfoButtonClick();

    // The properties as sent: one compact JSON object of string members; "{}" when there are none.
    static std::string PropertiesText(const Properties* properties);

private:
    static void TrackEvent(const std::string& eventName, const Properties* propertiesDict);
};

}  // namespace Kiv::Utils
