#pragma once
// The mediation over the rewarded-video service: plays the automatically loaded video of the game's placement
// and reports each play and each granted reward to analytics with the video's source.
#include "game/services/IRewardAdMediation.h"

namespace Quipforge {

class KivRewardAdTopOn : public IRewardAdMediation {
public:
    void Init() override;
    bool IsReady() override;
    void Play(const std::string& source, std::function<void()> rewardAction) override;
};

}  // namespace Quipforge
