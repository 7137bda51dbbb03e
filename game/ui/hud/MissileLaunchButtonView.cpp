/*
 * Hands one ready flag to the cover and both state objects, which get opposite visibility.
 */
#include "game/ui/hud/MissileLaunchButtonView.h"

#include "engine/core/GameObject.h"
#include "game/ui/hud/CommonCoolDownImageView.h"

namespace Quellfort {

void MissileLaunchButtonView::Refresh(bool isCoolDown, float coolDownRatio) {
    // The flag means ready, so the cover takes its negation.
    if (coolDownImageView) coolDownImageView->RefreshCoolDown(!isCoolDown, coolDownRatio);
    if (auto* ready = readyGameObj.Get()) ready->SetActive(isCoolDown);
    if (auto* notReady = notReadyGameObj.Get()) notReady->SetActive(!isCoolDown);
}

}  // namespace Quellfort
