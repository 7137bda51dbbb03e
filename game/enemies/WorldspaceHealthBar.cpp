/*
 * Shows, fills and places the bar from the Health on the same object, once in Start and then late
 * in each frame. Start has to save the pivot's local offset first, because Refresh overwrites the
 * pivot's position.
 */
#include "game/enemies/WorldspaceHealthBar.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/enemies/Health.h"

namespace Quellfort {

void WorldspaceHealthBar::Start() {
    if (healthBarPivot) _healthBarPivotOffset = healthBarPivot->localPosition();
    _health = GetComponent<Health>();
    Refresh();
}

void WorldspaceHealthBar::LateUpdate() { Refresh(); }

void WorldspaceHealthBar::Refresh() {
    if (!healthBarPivot || !_health) return;
    double ratio = _health->Ratio();
    // The limit just below 1 hides tiny losses: 999.5 of 1000 gives 0.9995 and no bar.
    if (ratio > 0.999 || _health->Dead()) {
        healthBarPivot->gameObject().SetActive(false);
        return;
    }
    if (hpBarImage) hpBarImage->SetFillAmount(static_cast<float>(ratio));
    if (Engine::Camera* camera = Engine::Camera::main()) {
        const Engine::Transform& view = camera->transform();
        healthBarPivot->SetRotation(view.rotation());
        // The offset runs along the camera's axes, so the bar stays above the enemy on screen when
        // the view tilts.
        healthBarPivot->SetPosition(transform().position() + view.up() * _healthBarPivotOffset.y +
                                    view.forward() * _healthBarPivotOffset.z);
    }
    healthBarPivot->gameObject().SetActive(true);
}

}  // namespace Quellfort
