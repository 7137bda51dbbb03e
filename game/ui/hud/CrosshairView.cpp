/*
 * Drives the crosshair image and the hit mark from the player's state. LateUpdate reads that state
 * and hands it to Refresh, which either disables the image for a reload or eases it towards the
 * look for the current aim. The image's enabled flag doubles as the memory that a reload was
 * running. The hit mark works from a countdown that ShowHitMark refills.
 */
#include "game/ui/hud/CrosshairView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Player.h"

namespace Quellfort {

void CrosshairView::ShowHitMark() {
    if (auto* group = hitMarkCanvasGroup.Get()) group->alpha = 1;
    // The countdown covers both phases: with 1 and 1 it starts at 2, and the fade begins once it
    // drops below 1.
    _hitMarkTimer = hitMarkShowingDuration + hitMarkFadeAwayDuration;
}

void CrosshairView::Start() {
    if (auto* image = crosshairImage.Get()) _crosshairImageRectTransform = &image->rectTransform();
    if (auto* group = hitMarkCanvasGroup.Get()) group->alpha = 0;
}

void CrosshairView::LateUpdate() {
    const Player* player = Player::Instance();
    if (!player) return;
    Refresh(player->IsReloading(), player->IsPointingAtEnemy(), Engine::Time::DeltaTime());
}

void CrosshairView::Refresh(bool isReloading, bool isPointingAtEnemy, float deltaTime) {
    Engine::Image* image = crosshairImage.Get();
    if (!image) return;
    if (isReloading) {
        image->SetEnabled(false);
        return;
    }
    UpdateCrosshair(isPointingAtEnemy, deltaTime);
}

void CrosshairView::UpdateCrosshair(bool isPointingAtEnemy, float deltaTime) {
    // Dereferenced without a check, because Refresh has already returned if the image is gone.
    Engine::Image& image = *crosshairImage.Get();
    Engine::RectTransform* rect = _crosshairImageRectTransform.Get();
    // Covers a call made before Start has cached the rectangle.
    if (!rect) rect = &image.rectTransform();
    float targetSize = isPointingAtEnemy ? sizeTargetInSight : sizeNormal;
    Engine::Color targetColor = isPointingAtEnemy ? colorTargetInSight : colorNormal;
    if (!image.enabled()) {
        // Back from a reload: appear at the target look at once.
        image.SetEnabled(true);
        rect->sizeDelta = {targetSize, targetSize};
        image.color = targetColor;
        return;
    }
    // The clamp keeps a long frame from overshooting. At sharpness 5, a 0.02 s frame gives k =
    // 0.1, so size 55 heading for 40 becomes 53.5; a 0.5 s frame would give 2.5 and is cut to 1,
    // landing on the target.
    float k = std::clamp(deltaTime * crosshairUpdateSharpness, 0.0f, 1.0f);
    float size = rect->sizeDelta.x + (targetSize - rect->sizeDelta.x) * k;
    rect->sizeDelta = {size, size};
    image.color = image.color + (targetColor - image.color) * k;
    UpdateHitMark(deltaTime);
}

void CrosshairView::UpdateHitMark(float deltaTime) {
    if (_hitMarkTimer <= 0) return;
    _hitMarkTimer -= deltaTime;
    Engine::CanvasGroup* group = hitMarkCanvasGroup.Get();
    if (!group) return;
    // Between the full time and the fade time neither branch runs, so the alpha of 1 from
    // ShowHitMark stands. With a fade of 1, a timer of 0.4 gives alpha 0.4. Testing for zero first
    // also means a fade duration of 0 is never divided by.
    if (_hitMarkTimer <= 0) {
        group->alpha = 0;
    } else if (_hitMarkTimer < hitMarkFadeAwayDuration) {
        group->alpha = std::clamp(_hitMarkTimer / hitMarkFadeAwayDuration, 0.0f, 1.0f);
    }
}

}  // namespace Quellfort
