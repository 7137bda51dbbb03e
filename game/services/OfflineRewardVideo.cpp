/*
 * Each registered placement moves through a small state machine: Idle, Loading, Ready, Showing,
 * then Loading again. StartLoading hands the wait to the host, whose timer comes back through
 * LoadFinished; ShowAutoAd puts up a card, whose events come back through Watched or ClosedEarly
 * and start the next load. The weak handles to the host and the card show whether the thing a
 * state waits for still exists. RestartStalledLoads uses them to repair placements, and it runs
 * when the service is initialised, when placements are added and when readiness is asked.
 */
#include "game/services/OfflineRewardVideo.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Settings.h"
#include "game/services/OfflineRewardVideoHost.h"
#include "game/services/RewardVideoCard.h"

namespace Quipforge {

namespace {

// Holding the service in a resettable pointer lets a reset destroy it and the next Instance() call
// build a fresh one. A reference kept across a reset would dangle, so timers and card handlers
// call Instance() when they fire.
std::unique_ptr<OfflineRewardVideo>& Holder() {
    static std::unique_ptr<OfflineRewardVideo> holder;
    return holder;
}

// Indent -1 puts everything on one line, and the ordered type keeps the keys in insertion order.
// With the replace handler, invalid UTF-8 in an id or message becomes a replacement character; the
// default handler would throw.
std::string Compact(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The settings are defined before the read, so this works whichever call comes first. A negative
// value counts as zero: -3 gives 0 seconds.
float SettingSeconds(const char* key) {
    OfflineRewardVideo::DefineSettings();
    return std::max(0.0f, Engine::Settings::Global().GetFloat(key));
}

}  // namespace

std::string RewardVideoError::ToJson() const {
    nlohmann::ordered_json json;
    json["code"] = code;
    json["msg"] = message;
    return Compact(json);
}

std::string RewardVideoInfo::ToJson() const {
    nlohmann::ordered_json json;
    json["placement_id"] = placementId;
    json["show_id"] = showId;
    json["network"] = "offline";
    json["video_seconds"] = videoSeconds;
    return Compact(json);
}

OfflineRewardVideo& OfflineRewardVideo::Instance() {
    auto& holder = Holder();
    if (!holder) holder = std::make_unique<OfflineRewardVideo>();
    return *holder;
}

void OfflineRewardVideo::ResetForTesting() { Holder().reset(); }

void OfflineRewardVideo::DefineSettings() {
    Engine::Settings& settings = Engine::Settings::Global();
    settings.DefineFloat(LoadSecondsSetting, DefaultLoadSeconds);
    settings.DefineFloat(VideoSecondsSetting, DefaultVideoSeconds);
    settings.DefineBool(HeadlessSetting, false);
}

// The flag must be set before RestartStalledLoads, which returns at once without it. A repeated
// call replaces the id and key but leaves ready videos and running timers alone.
void OfflineRewardVideo::Init(const std::string& appId, const std::string& appKey) {
    _appId = appId;
    _appKey = appKey;
    _initialized = true;
    Engine::Log::Info(Engine::Log::Format("offline rewarded-video service initialised for app ", appId));
    RestartStalledLoads();
}

void OfflineRewardVideo::AddAutoLoadPlacements(const std::vector<std::string>& placementIds) {
    for (const std::string& id : placementIds) {
        // An id that is already registered keeps its state, so registering it twice neither
        // restarts its load nor repeats the failure event.
        if (_placements.count(id)) continue;
        _placements[id] = PlacementState::Idle;
        if (!_initialized)
            onAdLoadFail.Raise(id, {ErrorNotInitialized, "the rewarded-video service is not initialised"});
    }
    RestartStalledLoads();
}

// Asking also repairs: a placement whose timer or card has vanished starts loading again here and
// reports false until that load ends. An unknown id gives false and is not added to the map.
bool OfflineRewardVideo::AutoLoadAdReady(const std::string& placementId) {
    RestartStalledLoads();
    auto found = _placements.find(placementId);
    return found != _placements.end() && found->second == PlacementState::Ready;
}

void OfflineRewardVideo::ShowAutoAd(const std::string& placementId) {
    if (!_initialized) {
        onAdVideoFailed.Raise(placementId, {ErrorNotInitialized, "the rewarded-video service is not initialised"});
        return;
    }
    // Unknown, loading and already showing placements all end here with the same error.
    if (!AutoLoadAdReady(placementId)) {
        onAdVideoFailed.Raise(placementId, {ErrorNotReady, "no rewarded video is ready for placement " + placementId});
        return;
    }
    // Showing is set before any event goes out, so a start handler that asks for the same
    // placement again is refused with not_ready.
    _placements[placementId] = PlacementState::Showing;
    // The counter is raised first, so the first video is "offline-1"; refused requests use up no
    // number.
    RewardVideoInfo info{placementId, "offline-" + std::to_string(++_shownCount), SettingSeconds(VideoSecondsSetting)};
    ShowCard(info);
}

// Only a Loading placement can become Ready. A timer that outlived a reset, or a second timer for
// the same load, finds another state or no entry and is dropped. The state changes before the
// event, so a handler may show the video straight away.
void OfflineRewardVideo::LoadFinished(const std::string& placementId) {
    auto found = _placements.find(placementId);
    if (found == _placements.end() || found->second != PlacementState::Loading) return;
    found->second = PlacementState::Ready;
    onAdLoad.Raise(placementId);
}

void OfflineRewardVideo::StartLoading(const std::string& placementId) {
    _placements[placementId] = PlacementState::Loading;
    OfflineRewardVideoHost& host = OfflineRewardVideoHost::Instance();
    _host = &host;
    host.LoadAfter(placementId, SettingSeconds(LoadSecondsSetting));
}

// Idle placements start here too, which is how those registered before Init get their first load.
// StartLoading assigns to a key that already exists, so the map does not grow during the loop.
void OfflineRewardVideo::RestartStalledLoads() {
    if (!_initialized) return;
    for (auto& [id, state] : _placements) {
        // A Loading placement without a host has no timer left to finish it, and a Showing one
        // without a card will get no closing event. Either would otherwise stay stuck in its
        // state.
        const bool stalled = (state == PlacementState::Loading && !_host) ||
                             (state == PlacementState::Showing && !_card);
        if (state == PlacementState::Idle || stalled) StartLoading(id);
    }
}

// The card lives on the persistent scene, so a scene load under it does not cut the video short.
void OfflineRewardVideo::ShowCard(const RewardVideoInfo& info) {
    RewardVideoCard& card = Engine::Instantiate(RewardVideoCardTemplate());
    Engine::Runtime::Current().DontDestroyOnLoad(card.gameObject());
    _card = &card;
    // The handlers keep a weak handle, so closing a card that is already gone does nothing.
    Engine::Weak<RewardVideoCard> handle(&card);
    auto closeCard = [handle] {
        if (RewardVideoCard* shown = handle.Get()) Engine::Destroy(&shown->gameObject());
    };
    // The info is captured by value because the caller's copy is a local that ends long before the
    // video does.
    card.Finished.Add([info, closeCard] {
        closeCard();
        OfflineRewardVideo::Instance().Watched(info);
    });
    card.ClosedEarly.Add([info, closeCard] {
        closeCard();
        OfflineRewardVideo::Instance().ClosedEarly(info);
    });
    card.Clicked.Add([info] { OfflineRewardVideo::Instance().onAdClick.Raise(info); });

    // Handlers are attached and the start event is raised before Play, because a video of 0
    // seconds finishes without waiting for a single frame. Any other order could lose the end or
    // report it before the start.
    onAdVideoStart.Raise(info);
    card.Play(info.videoSeconds, !Engine::Settings::Global().GetBool(HeadlessSetting));
}

// The next load begins after the handlers have run, so its loaded event follows the close event of
// this video.
void OfflineRewardVideo::Watched(const RewardVideoInfo& info) {
    onAdVideoEnd.Raise(info);
    onReward.Raise(info);
    onAdVideoClosed.Raise(info);
    StartLoading(info.placementId);
}

void OfflineRewardVideo::ClosedEarly(const RewardVideoInfo& info) {
    onAdVideoClosed.Raise(info);
    StartLoading(info.placementId);
}

}  // namespace Quipforge
