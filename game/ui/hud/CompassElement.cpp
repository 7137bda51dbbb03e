/*
 * Backs the compass elements with engine objects: showing and hiding switch the object's active
 * state, and each element yields a direction. A label returns its fixed one, while an enemy marker
 * subtracts the last view point it was given from the enemy's position. SetViewPoint therefore has
 * to run before GetDirection.
 */
#include "game/ui/hud/CompassElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quellfort {

void CompassElementBase::Show(float alpha) {
    _alpha = alpha;
    gameObject().SetActive(true);
}

void CompassElementBase::Hide() { gameObject().SetActive(false); }

Engine::RectTransform& CompassElementBase::rectTransform() {
    // The lookup runs once; Ensure is reached again only if the remembered rectangle is gone.
    if (Engine::RectTransform* rect = _rect.Get()) return *rect;
    Engine::RectTransform& rect = Engine::RectTransform::Ensure(gameObject());
    _rect = &rect;
    return rect;
}

void DirectionCompassElement::Init(const std::string& name, Engine::Vector3 direction) {
    if (auto* label = text.Get()) label->text = name;
    _direction = direction;
}

void DirectionCompassElement::Show(float alpha) {
    CompassElementBase::Show(alpha);
    // The labels fade towards the ends of the strip.
    if (auto* label = text.Get()) label->color.a = alpha;
}

void EnemyCompassElement::Init(Engine::Transform* enemy) {
    // The raw pointer cannot tell when the enemy dies, so its object is also held weakly for
    // HasEnemy.
    _enemy = enemy;
    _enemyObject = enemy ? &enemy->gameObject() : nullptr;
}

Engine::Vector3 EnemyCompassElement::GetDirection() const {
    // This test must precede the dereference, since _enemy may dangle. The result is not
    // normalised: its length is the distance.
    if (!HasEnemy()) return {};
    return _enemy->position() - _viewPoint;
}

}  // namespace Quellfort
