#pragma once
// Runs the offline rewarded-video service's load timers in real time. Found or created on first use and kept
// across scene loads.
#include <string>

#include "engine/core/Routine.h"
#include "game/core/Singleton.h"

namespace Quipforge {

class OfflineRewardVideoHost : public Kiv::Common::Singleton<OfflineRewardVideoHost> {
public:
    // Reports the placement's video as loaded after `seconds` of real time.
    void LoadAfter(const std::string& placementId, float seconds);

private:
    Engine::Routine LoadRoutine(std::string placementId, float seconds);
};

}  // namespace Quipforge
