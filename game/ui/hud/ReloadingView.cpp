/*
 * Ties its own object's visibility to the reload and leaves the fill untouched when no reload is
 * running.
 */
#include "game/ui/hud/ReloadingView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace Quellfort {

void ReloadingView::Refresh(bool isReloading, float progress) {
    if (isReloading) {
        if (auto* image = progressImage.Get()) image->SetFillAmount(progress);
    }
    gameObject().SetActive(isReloading);
}

}  // namespace Quellfort
