#pragma once
// The full-screen HUD area that creates the damage numbers at the screen position of their world hit point.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Vector.h"

namespace Quellfort {

class DamageNumber;

class DamageNumberContainerView : public Engine::Component {
public:
    Engine::TemplateOf<DamageNumber> damageNumberPrefab;

    // A number printing `number` that follows the world point `position`.
    DamageNumber& CreateDamageNumber(Engine::Vector3 position, int number);
    // Destroys every number at once (a new battle starts).
    void ClearDamageNumbers();
};

}  // namespace Quellfort
