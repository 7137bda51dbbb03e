#pragma once
// A visible projectile that flies in a straight line (optionally pulled down by gravity) and tests for hits by
// sweeping a thin sphere from where its root was last frame to where its tip is now, so no hit is skipped at
// high speed. It lives until its first hit, until it drops below the sea or until its lifetime runs out, and
// then goes back to its pool. It must come from the BulletFactory (the pool's recycle hook ends its flight).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class Collider;
class GameObject;
class PhysicsWorld;
}  // namespace Engine

namespace Quellfort {

class BulletV2Base : public Engine::Component {
public:
    float radius = 0.01f;                // of the swept hit sphere
    float maxLifeTime = 10;              // seconds before it returns to the pool; 0 or less: never by time
    float gravityDownAcceleration = 0;   // units per second squared; 0 or less: none
    Engine::Weak<Engine::GameObject> tip;  // a child at the front, for accurate hit detection

    float DamageValue = 0;  // set by whoever fires it, before Fire

    // Places the projectile at `position` looking along `velocity` and starts its flight.
    void Fire(Engine::Vector3 position, Engine::Vector3 velocity);

    void Awake() override;
    void Update() override;

    Engine::Vector3 Velocity() const { return _velocity; }

protected:
    virtual std::uint32_t GetHittbleLayerMask() const = 0;
    virtual void OnHit(Engine::Vector3 point, Engine::Vector3 normal, Engine::Collider& collider) = 0;
    // The projectile went under the sea surface at `point` (no hit: a kind may show where it fell).
    virtual void OnSunk(Engine::Vector3 /*point*/) {}

private:
    Engine::Vector3 SeaCrossing(float seaLevel) const;  // where the last step went through the surface
    // One frame of flight: lifetime, move, gravity, sea, sweep.
    void Step(float dt);
    // The sweep from the last root position to the tip; true when it hit (and the hit was handled).
    bool SweepForHit();
    Engine::Vector3 TipPosition() const;
    static void CutParachuteOf(Engine::Collider& collider);
    void FaceVelocity();
    void Recycle();

    Engine::Vector3 _velocity;
    bool _velocityTurned = false;  // the velocity changed since the projectile last faced it
    float _surplusTime = 0;
    Engine::Vector3 _lastRootPosition;
    std::uint32_t _hittableLayers = 0;
    Engine::PhysicsWorld* _world = nullptr;  // the runtime's physics, looked up at the first sweep
};

}  // namespace Quellfort
