#pragma once
// One source of rewarded videos for KivRewardAdManager.
#include <functional>
#include <string>

namespace Quipforge {

class IRewardAdMediation {
public:
    virtual ~IRewardAdMediation() = default;
    virtual void Init() = 0;
    virtual bool IsReady() = 0;
    // Plays a video for `source` (its purpose, for analytics); `rewardAction` runs when the reward is granted.
    virtual void Play(const std::string& source, std::function<void()> rewardAction) = 0;
};

}  // namespace Quipforge
