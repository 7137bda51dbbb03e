#pragma once
// The entry point for rewarded videos: plays the first mediation that has a video ready, shows a waiting
// message, and once the reward is granted runs the caller's reward action 0.2 s of real time later (so it also
// happens while the game is paused) and thanks the player. A component singleton that survives scene loads,
// reached as KivRewardAdManager::Instance().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/core/Singleton.h"
#include "game/services/IRewardAdMediation.h"

namespace Quipforge {

class KivRewardAdManager : public Kiv::Common::Singleton<KivRewardAdManager> {
public:
    static constexpr const char* WaitMessage = "请稍等";
    static constexpr const char* ThanksMessage = "感谢支持，获得广告激励奖励。";
    static constexpr float RewardDelaySeconds = 0.2f;

    // The list holds the mediation over the rewarded-video service.
    KivRewardAdManager();

    // Initialises every mediation in list order; harmless to repeat.
    void Init();
    bool IsReady();
    // Shows the waiting prompt and plays the first ready mediation. Without a ready one nothing else happens:
    // no video, no reward, no further message.
    void Play(const std::string& source, std::function<void()> rewardAction);

    // Replaces the list (a developer build plays KivRewardAdDebug alone).
    void SetRewardAdMediations(std::vector<std::unique_ptr<IRewardAdMediation>> mediations);

private:
    Engine::Routine RewardRoutine(std::function<void()> rewardAction);

    std::vector<std::unique_ptr<IRewardAdMediation>> _rewardAdMediations;
};

}  // namespace Quipforge
