/*
 * Creates damage numbers under this object and gives each a callback that projects its world point
 * again on every call. The callback holds the point by value and the container's rectangle weakly,
 * so it does not depend on this component. The camera is looked up per call, which lets the
 * numbers follow a change of main camera.
 */
#include "game/ui/hud/DamageNumberContainerView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Weak.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneUtils.h"
#include "game/ui/hud/DamageNumber.h"

namespace Quellfort {

DamageNumber& DamageNumberContainerView::CreateDamageNumber(Engine::Vector3 position, int number) {
    DamageNumber& damageNumber = Kiv::Utils::NodeUtils::CreateUIElement(damageNumberPrefab, transform());
    Engine::Weak<Engine::RectTransform> container = &Engine::RectTransform::Ensure(gameObject());
    damageNumber.OriginalPositionRefresh = [container, position]() -> DamageNumber::Placement {
        Engine::Camera* camera = Engine::Camera::main();
        // Without a camera the default placement is used, which counts as in front.
        if (!camera) return {};
        const Engine::Vector3 screen = camera->WorldToScreenPoint(position);
        DamageNumber::Placement placement;
        placement.inFront = screen.z > 0;
        if (Engine::RectTransform* rect = container.Get())
            rect->ScreenPointToLocalPoint({screen.x, screen.y}, placement.local);
        return placement;
    };
    // Init must come after the callback is set, or its first refresh would use the default
    // placement.
    damageNumber.Init(number);
    return damageNumber;
}

void DamageNumberContainerView::ClearDamageNumbers() { Kiv::Utils::NodeUtils::ClearChildren(transform()); }

}  // namespace Quellfort
