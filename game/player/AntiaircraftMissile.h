#pragma once
// A homing anti-aircraft missile: flies straight at its target with no turn limit and explodes on the first
// thing of the aim layers between its launch point and its nose, or where it is once the target is gone.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class Collider;
class GameObject;
}  // namespace Engine

namespace Quellfort {

class AntiaircraftMissile : public Engine::Component {
public:
    static constexpr float ExplosionScale = 1.5f;

    float radius = 0.01f;
    float speed = 100;
    Engine::Weak<Engine::GameObject> tip;  // a child at the nose
    int DamageValue = 0;

    void Awake() override;
    void Update() override;

    // Starts at `position` facing the target.
    void Fire(Engine::Vector3 position, Engine::GameObject& target);

    Engine::GameObject* Target() const { return _target.Get(); }

private:
    bool SweepForHit();
    void OnHit(Engine::Vector3 point, Engine::Vector3 normal, Engine::Collider& collider);
    void Explode();

    Engine::Weak<Engine::GameObject> _target;
    Engine::Vector3 _lastRootPosition;
    std::uint32_t _hittableLayers = 0;
    bool _exploded = false;
};

}  // namespace Quellfort
