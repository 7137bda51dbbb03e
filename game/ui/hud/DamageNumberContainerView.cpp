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
    damageNumber.OriginalPositionRefresh = [container, position]() -> Engine::Vector2 {
        Engine::Camera* camera = Engine::Camera::main();
        Engine::RectTransform* rect = container.Get();
        if (!camera || !rect) return {};
        Engine::Vector3 screen = camera->WorldToScreenPoint(position);
        Engine::Vector2 local;
        rect->ScreenPointToLocalPoint({screen.x, screen.y}, local);
        return local;
    };
    damageNumber.OriginalPositionInFront = [position] {
        Engine::Camera* camera = Engine::Camera::main();
        return !camera || camera->WorldToScreenPoint(position).z > 0;
    };
    damageNumber.Init(number);
    return damageNumber;
}

void DamageNumberContainerView::ClearDamageNumbers() { Kiv::Utils::NodeUtils::ClearChildren(transform()); }

}  // namespace Quellfort
