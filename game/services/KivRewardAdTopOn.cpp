/*
 * Forwards each mediation call to the KivTopOn and KivTopOnRewardAd singletons and adds the
 * analytics events for plays and rewards.
 */
#include "game/services/KivRewardAdTopOn.h"

#include <utility>

#include "game/services/KivTapDB.h"
#include "game/services/KivTopOn.h"
#include "game/services/KivTopOnRewardAd.h"

namespace Quipforge {

void KivRewardAdTopOn::Init() {
    KivTopOn::Instance().Init();
    KivTopOn::Instance().InitRewardAd();
}

bool KivRewardAdTopOn::IsReady() { return KivTopOnRewardAd::Instance().IsReady(); }

void KivRewardAdTopOn::Play(const std::string& source, std::function<void()> rewardAction) {
    // The callback holds its own copy of the source, since it may run after Play has returned.
    KivTopOnRewardAd::Instance().ShowAutoAd([source, rewardAction = std::move(rewardAction)] {
        if (rewardAction) rewardAction();
        Kiv::Utils::KivTapDB::TopOnRewardAdReward(source);
    });
    Kiv::Utils::KivTapDB::TopOnRewardAdPlay(source);
}

}  // namespace Quipforge
