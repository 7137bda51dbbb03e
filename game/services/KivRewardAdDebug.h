#pragma once
// A mediation without video for development: always ready, and every Play grants its reward at once.
#include "game/services/IRewardAdMediation.h"

namespace Quipforge {

class KivRewardAdDebug : public IRewardAdMediation {
public:
    void Init() override {}
    bool IsReady() override { return true; }
    void Play(const std::string&, std::function<void()> rewardAction) override {
        if (rewardAction) rewardAction();
    }
};

}  // namespace Quipforge
