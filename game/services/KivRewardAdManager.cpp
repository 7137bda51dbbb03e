/*
 * Chooses which mediation plays a rewarded video and delays the reward. Play gives the first ready
 * mediation a callback; when that callback fires, it starts RewardRoutine, which waits, runs the
 * caller's action and shows the thanks.
 */
#include "game/services/KivRewardAdManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Weak.h"
#include "game/core/Notices.h"
#include "game/services/KivRewardAdTopOn.h"

namespace Quipforge {

KivRewardAdManager::KivRewardAdManager() { _rewardAdMediations.push_back(std::make_unique<KivRewardAdTopOn>()); }

void KivRewardAdManager::Init() {
    for (auto& mediation : _rewardAdMediations) mediation->Init();
}

bool KivRewardAdManager::IsReady() {
    for (auto& mediation : _rewardAdMediations)
        if (mediation->IsReady()) return true;
    return false;
}

void KivRewardAdManager::Play(const std::string& source, std::function<void()> rewardAction) {
    Kiv::Common::Notices::Show(Kiv::Common::NoticeKind::Normal, WaitMessage);
    for (auto& mediation : _rewardAdMediations) {
        if (!mediation->IsReady()) continue;
        // The reward may arrive after this manager is gone. The weak handle then yields null and
        // the callback does nothing.
        Engine::Weak<KivRewardAdManager> self(this);
        // Moving the action out inside the loop is fine only because the loop returns straight
        // after this call.
        mediation->Play(source, [self, rewardAction = std::move(rewardAction)] {
            if (KivRewardAdManager* manager = self.Get()) manager->StartRoutine(manager->RewardRoutine(rewardAction));
        });
        return;
    }
}

void KivRewardAdManager::SetRewardAdMediations(std::vector<std::unique_ptr<IRewardAdMediation>> mediations) {
    _rewardAdMediations = std::move(mediations);
}

// Taken by value so that the coroutine frame owns the action across the wait; a reference could
// dangle by then.
Engine::Routine KivRewardAdManager::RewardRoutine(std::function<void()> rewardAction) {
    co_await Engine::WaitRealSeconds{RewardDelaySeconds};
    if (rewardAction) rewardAction();
    Kiv::Common::Notices::Show(Kiv::Common::NoticeKind::Info, ThanksMessage);
}

}  // namespace Quipforge
