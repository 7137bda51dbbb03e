/*
 * Switches the cover image on or off and sets its fill to the given ratio, doing nothing without
 * an image.
 */
#include "game/ui/hud/CommonCoolDownImageView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace Quellfort {

void CommonCoolDownImageView::RefreshCoolDown(bool coolDownVisible, float coolDownRatio) {
    Engine::Image* image = coolDownImage.Get();
    if (!image) return;
    image->gameObject().SetActive(coolDownVisible);
    image->SetFillAmount(coolDownRatio);
}

}  // namespace Quellfort
