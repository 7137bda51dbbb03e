#pragma once
// The rewarded video of one placement, loaded automatically by the rewarded-video service. Init subscribes the
// service's eight events (each writes one line to the log) and registers the placement, once per process. Each
// ShowAutoAd replaces the reward action; a reward event always runs the action of the most recent show.
#include <functional>
#include <string>

namespace Quipforge {

struct RewardVideoError;
struct RewardVideoInfo;

class KivTopOnRewardAd {
public:
    static KivTopOnRewardAd& Instance();
    // Test-only: drops the subscription, the placement and the reward action, so Init runs again.
    static void ResetForTesting();

    void Init(const std::string& placementId);
    bool IsReady();
    void ShowAutoAd(std::function<void()> rewardAction);

    const std::string& placementId() const { return _placementId; }

private:
    static void OnAdLoad(const std::string& placementId);
    static void OnAdLoadFail(const std::string& placementId, const RewardVideoError& error);
    static void OnAdVideoStart(const RewardVideoInfo& info);
    static void OnAdVideoEnd(const RewardVideoInfo& info);
    static void OnAdVideoFailed(const std::string& placementId, const RewardVideoError& error);
    static void OnAdClick(const RewardVideoInfo& info);
    static void OnReward(const RewardVideoInfo& info);
    static void OnAdVideoClosed(const RewardVideoInfo& info);

    static inline bool _initialized = false;
    static inline std::function<void()> _rewardAction;
    std::string _placementId;
};

}  // namespace Quipforge
