/*
 * Holds the values analytics was initialised with and sends every event through one private
 * method. Each public event method builds its properties, or passes null, and calls TrackEvent,
 * which checks for initialisation, turns the properties into text and hands both to
 * AnalyticsEventLog. Init therefore has to run before the first event.
 */
#include "game/services/KivTapDB.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "game/core/GameConfig.h"

namespace Kiv::Utils {

namespace {

constexpr const char* kSourceProperty = "exception_source";

// A function-local static is built on first use, so the state does not depend on the
// initialisation order of other globals.
std::optional<KivTapDB::InitValues>& State() {
    static std::optional<KivTapDB::InitValues> state;
    return state;
}

}  // namespace

void KivTapDB::DefineSettings() { Engine::Settings::Global().DefineString(ClientIdSetting, DefaultClientId); }

void KivTapDB::Init() {
    // Defined before the read below, so that the setting has its default by then.
    DefineSettings();
    // A repeated Init replaces the earlier values as a whole.
    State() = InitValues{Engine::Settings::Global().GetString(ClientIdSetting), Quellfort::GameConfig::CHANNEL,
                         Quellfort::GameConfig::VERSION, true};
    Engine::Log::Info(Engine::Log::Format("analytics initialised: channel ", State()->channel, ", version ",
                                          State()->gameVersion));
}

const std::optional<KivTapDB::InitValues>& KivTapDB::Initialized() { return State(); }

void KivTapDB::ResetForTesting() { State().reset(); }

void KivTapDB::TopOnRewardAdPlay(const std::string& source) {
    // A pointer to this local is enough, because TrackEvent turns the properties into text before
    // it returns.
    const Properties properties{{kSourceProperty, source}};
    TrackEvent("#topon_reward_ad_play", &properties);
}

void KivTapDB::TopOnRewardAdReward(const std::string& source) {
    const Properties properties{{kSourceProperty, source}};
    TrackEvent("#topon_reward_ad_reward", &properties);
}

void KivTapDB::AdClick(const std::string& source) {
    const Properties properties{{kSourceProperty, source}};
    TrackEvent("ad_click", &properties);
}

void KivTapDB::AdClick(const Properties& propertiesDict) { TrackEvent("ad_click", &propertiesDict); }

void KivTapDB::EnterGameButtonClick() { TrackEvent("#enter_game_button_click", nullptr); }

void KivTapDB::WebsiteButtonClick() { TrackEvent("#website_button_click", nullptr); }

void KivTapDB::QQButtonClick() { TrackEvent("#qq_button_click", nullptr); }

void KivTapDB::DevInfoButtonClick() { TrackEvent("#dev_info_button_click", nullptr); }

std::string KivTapDB::PropertiesText(const Properties* properties) {
    // Starts as an explicit object: a default-constructed value would print "null" rather than
    // "{}" when there are no properties.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // The map iterates in key order, so the text is the same however the caller filled it.
    if (properties)
        for (const auto& [key, value] : *properties) object[key] = value;
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void KivTapDB::TrackEvent(const std::string& eventName, const Properties* propertiesDict) {
    if (!State()) {
        Engine::Log::Warning(
            Engine::Log::Format("analytics event \"", eventName, "\" dropped: analytics is not initialised"));
        return;
    }
    // The result is ignored because Append logs its own failures; callers of the event methods
    // never learn that a line was lost.
    AnalyticsEventLog::Append(*State(), eventName, PropertiesText(propertiesDict));
}

}  // namespace Kiv::Utils
