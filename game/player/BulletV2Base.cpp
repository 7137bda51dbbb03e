#include "game/player/BulletV2Base.h"

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameConfig.h"
#include "game/core/PrefabPool.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/IEnemyAireDropUnit.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

namespace {
constexpr float MinSpeed = 0.00001f;
}

void BulletV2Base::Awake() { _hittableLayers = GetHittbleLayerMask(); }

void BulletV2Base::Fire(Engine::Vector3 position, Engine::Vector3 velocity) {
    _lastRootPosition = position;
    transform().SetPosition(position);
    _velocity = velocity;
    FaceVelocity();
    _surplusTime = maxLifeTime;
}

void BulletV2Base::Update() { Step(Engine::Time::DeltaTime()); }

void BulletV2Base::Step(float dt) {
    if (_surplusTime > 0) {
        _surplusTime -= dt;
        if (_surplusTime <= 0) {
            Recycle();
            return;
        }
    }
    transform().SetPosition(transform().position() + _velocity * dt);
    // The facing follows the velocity; without gravity the velocity never changes, nor does the facing Fire set.
    if (_velocityTurned) FaceVelocity();
    if (gravityDownAcceleration > 0) {
        _velocity += Engine::Vector3::down() * (gravityDownAcceleration * dt);
        _velocityTurned = true;
    }
    const float seaLevel = GameManager::Instance().GamePlayService().SeaLevel;
    if (transform().position().y < seaLevel) {
        OnSunk(SeaCrossing(seaLevel));
        Recycle();  // sunk: no hit
        return;
    }
    if (SweepForHit()) {
        Recycle();
        return;
    }
    _lastRootPosition = transform().position();
}

Engine::Vector3 BulletV2Base::SeaCrossing(float seaLevel) const {
    const Engine::Vector3 from = _lastRootPosition, to = transform().position();
    const float drop = from.y - to.y;
    const float t = drop > 0 ? Engine::Mathf::Clamp01((from.y - seaLevel) / drop) : 1.0f;
    Engine::Vector3 point = from + (to - from) * t;
    point.y = seaLevel;
    return point;
}

bool BulletV2Base::SweepForHit() {
    if (!_world) _world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
    Engine::PhysicsWorld* world = _world;
    if (!world) return false;
    Engine::Vector3 path = TipPosition() - _lastRootPosition;
    float distance = path.Magnitude();
    if (distance <= 0) return false;
    auto hit = world->SphereCast(_lastRootPosition, radius, path / distance, distance, _hittableLayers,
                                 Engine::QueryTriggers::Ignore);
    if (!hit || !hit->collider) return false;
    Engine::Collider& collider = *hit->collider;
    OnHit(hit->point, hit->normal, collider);
    CutParachuteOf(collider);
    return true;
}

// The tip's world position. A tip placed directly under the projectile is taken through the projectile's own
// matrix, summed term by term from zero as the product of that matrix with the tip's local one sums its last
// column: the same value to the bit, without building the world matrix of a child nothing else reads.
Engine::Vector3 BulletV2Base::TipPosition() const {
    const Engine::GameObject* tipObject = tip.Get();
    if (!tipObject) return transform().position();
    const Engine::Transform& t = tipObject->transform();
    if (t.parent() != &transform()) return t.position();
    const Engine::Matrix4x4& m = transform().localToWorldMatrix();
    const Engine::Vector3 p = t.localPosition();
    float at[3];
    for (int row = 0; row < 3; ++row)
        at[row] = 0.0f + m.m[0][row] * p.x + m.m[1][row] * p.y + m.m[2][row] * p.z + m.m[3][row];
    return {at[0], at[1], at[2]};
}

void BulletV2Base::CutParachuteOf(Engine::Collider& collider) {
    if (collider.layer() != GameConfig::LAYER_PARACHUTE()) return;
    Engine::Rigidbody* body = collider.attachedRigidbody();
    if (!body) return;
    auto* unit = dynamic_cast<IEnemyAireDropUnit*>(body->gameObject().GetComponent<EnemyBase>());
    if (unit) unit->DestroyParachute();
}

void BulletV2Base::FaceVelocity() {
    _velocityTurned = false;
    float speed = _velocity.Magnitude();
    if (speed <= MinSpeed) return;  // no direction to face: keep the last one
    transform().SetRotation(Engine::Quaternion::LookRotation(_velocity / speed));
}

void BulletV2Base::Recycle() {
    if (auto* hook = GetComponent<Kiv::Common::PrefabPoolRecycable>()) {
        hook->DoRecycle();
        return;
    }
    // Not from a pool: nothing can take it back, so it only stops flying.
    gameObject().SetActive(false);
}

}  // namespace Quellfort
