/*
 * Connects the rewarded-video service's events to the reward action of the current show. Init
 * subscribes the handlers and registers the placement, ShowAutoAd stores an action and starts the
 * video, and OnReward runs that action. The handlers are static, so the action they need is static
 * too, while the placement id lives in the single instance.
 */
#include "game/services/KivTopOnRewardAd.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/services/OfflineRewardVideo.h"

namespace Quipforge {

KivTopOnRewardAd& KivTopOnRewardAd::Instance() {
    static KivTopOnRewardAd instance;
    return instance;
}

void KivTopOnRewardAd::ResetForTesting() {
    _initialized = false;
    _rewardAction = nullptr;
    // The placement id is an instance member, so this static method reaches it through the
    // singleton.
    Instance()._placementId.clear();
}

void KivTopOnRewardAd::Init(const std::string& placementId) {
    if (_initialized) return;
    _initialized = true;
    _placementId = placementId;
    OfflineRewardVideo& service = OfflineRewardVideo::Instance();
    // The handlers are added before the placement is registered at the end, so that load events
    // raised during registration already reach them.
    service.onAdLoad.Add(OnAdLoad);
    service.onAdLoadFail.Add(OnAdLoadFail);
    service.onAdVideoStart.Add(OnAdVideoStart);
    service.onAdVideoEnd.Add(OnAdVideoEnd);
    service.onAdVideoFailed.Add(OnAdVideoFailed);
    service.onAdClick.Add(OnAdClick);
    service.onReward.Add(OnReward);
    service.onAdVideoClosed.Add(OnAdVideoClosed);
    service.AddAutoLoadPlacements({_placementId});
}

bool KivTopOnRewardAd::IsReady() { return OfflineRewardVideo::Instance().AutoLoadAdReady(_placementId); }

void KivTopOnRewardAd::ShowAutoAd(std::function<void()> rewardAction) {
    // Stored before the show starts: if the service grants the reward within the call below,
    // OnReward must find this action and not the previous one.
    _rewardAction = std::move(rewardAction);
    OfflineRewardVideo::Instance().ShowAutoAd(_placementId);
}

void KivTopOnRewardAd::OnAdLoad(const std::string& placementId) {
    Engine::Log::Info("Developer callback onAdLoad :" + placementId);
}

void KivTopOnRewardAd::OnAdLoadFail(const std::string& placementId, const RewardVideoError& error) {
    Engine::Log::Warning("Developer callback onAdLoadFail :" + placementId + "--erg.code:" + error.code +
                         "--msg:" + error.message);
}

void KivTopOnRewardAd::OnAdVideoStart(const RewardVideoInfo& info) {
    Engine::Log::Info("Developer onAdVideoStartEvent------->" + info.ToJson());
}

void KivTopOnRewardAd::OnAdVideoEnd(const RewardVideoInfo& info) {
    Engine::Log::Info("Developer onAdVideoEndEvent------->" + info.ToJson());
}

// A failed video is only logged. The reward action is not run from here, and the caller of
// ShowAutoAd is not told.
void KivTopOnRewardAd::OnAdVideoFailed(const std::string&, const RewardVideoError& error) {
    Engine::Log::Warning("Developer onAdVideoFailed------->" + error.ToJson());
}

void KivTopOnRewardAd::OnAdClick(const RewardVideoInfo& info) {
    Engine::Log::Info("Developer callback onAdClick :" + info.placementId);
}

// The action runs from a copy: it may start another show, which replaces the stored one.
void KivTopOnRewardAd::OnReward(const RewardVideoInfo& info) {
    Engine::Log::Info("Developer onReward------->" + info.ToJson());
    // An empty action tests false, so a reward without one is only logged.
    if (auto action = _rewardAction) action();
}

// Closing the video grants nothing by itself; only the reward event runs the action.
void KivTopOnRewardAd::OnAdVideoClosed(const RewardVideoInfo& info) {
    Engine::Log::Info("Developer onAdVideoClosedEvent------->" + info.ToJson());
}

}  // namespace Quipforge
