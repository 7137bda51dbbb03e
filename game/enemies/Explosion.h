#pragma once
// What a vehicle or aircraft shows when destroyed: a big or small explosion at its explosion point (sound,
// effect and camera shake through the battle driver), smoke and flames that start burning on the wreck, and a
// burnt material on every mesh of the wreck.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {
class ParticleSystem;
}

namespace Quellfort {

class Explosion : public Engine::Component {
public:
    // Where the explosion is centred; the object's own position when not set.
    Engine::Transform* explosionPoint = nullptr;
    // Material name given to every mesh renderer of the enemy when it explodes.
    std::string deadMaterial = "burnt";
    // Optional wreck effects; their objects start inactive and are activated and played on the explosion.
    Engine::ParticleSystem* smockEffectParticalSystem = nullptr;
    Engine::ParticleSystem* flamesEffectParticalSystem = nullptr;

    void ExplodeBig(float scale);
    void ExplodeSmall();

private:
    Engine::Vector3 ExplosionPosition() const;
    void StartWreckEffects();
};

}  // namespace Quellfort
