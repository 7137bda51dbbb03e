/*
 * Gives each load a routine of its own, so several placements can wait side by side.
 */
#include "game/services/OfflineRewardVideoHost.h"

#include "game/services/OfflineRewardVideo.h"

namespace Quipforge {

void OfflineRewardVideoHost::LoadAfter(const std::string& placementId, float seconds) {
    StartRoutine(LoadRoutine(placementId, seconds));
}

// The id is taken by value because the routine outlives the call that started it; a reference
// could dangle after the wait.
Engine::Routine OfflineRewardVideoHost::LoadRoutine(std::string placementId, float seconds) {
    co_await Engine::WaitRealSeconds{seconds};
    OfflineRewardVideo::Instance().LoadFinished(placementId);
}

}  // namespace Quipforge
