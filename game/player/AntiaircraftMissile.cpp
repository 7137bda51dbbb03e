/*
 * Moves a missile straight towards a live target each frame and ends it in an explosion. Fire sets
 * the start, which every later sweep is cast from. Update then steers, moves and sweeps in that
 * order, so the cast reaches the nose where it stands after the step. Damage is dealt through
 * OnHit, while Explode runs on a hit or once the target is gone and removes the object.
 */
#include "game/player/AntiaircraftMissile.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameConfig.h"
#include "game/core/BattleEvents.h"
#include "game/enemies/EnemyBase.h"
#include "game/player/EnemyLookup.h"

namespace Quellfort {

namespace {

Engine::Vector3 UnitTowards(Engine::Vector3 from, Engine::Vector3 to) {
    Engine::Vector3 d = to - from;
    float length = d.Magnitude();
    // Points closer than 0.00001 give a zero vector rather than a division by almost nothing;
    // callers then keep their rotation.
    return length <= 0.00001f ? Engine::Vector3::zero() : d / length;
}

}  // namespace

void AntiaircraftMissile::Awake() { _hittableLayers = GameConfig::MASK_AIM(); }

void AntiaircraftMissile::Fire(Engine::Vector3 position, Engine::GameObject& target) {
    _target = Engine::Weak<Engine::GameObject>(target);
    _lastRootPosition = position;
    transform().SetPosition(position);
    Engine::Vector3 direction = UnitTowards(position, target.transform().position());
    if (direction.SqrMagnitude() > 0) transform().SetRotation(Engine::Quaternion::LookRotation(direction));
}

void AntiaircraftMissile::Update() {
    if (_exploded) return;
    Engine::GameObject* target = _target.Get();
    if (!target) {
        Explode();
        return;
    }
    Engine::Vector3 direction = UnitTowards(transform().position(), target->transform().position());
    transform().SetPosition(transform().position() + direction * (speed * Engine::Time::DeltaTime()));
    if (direction.SqrMagnitude() > 0) transform().SetRotation(Engine::Quaternion::LookRotation(direction));
    if (SweepForHit()) Explode();
}

bool AntiaircraftMissile::SweepForHit() {
    auto* world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
    if (!world) return false;
    Engine::GameObject* nose = tip.Get();
    Engine::Vector3 end = nose ? nose->transform().position() : transform().position();
    Engine::Vector3 path = end - _lastRootPosition;  // always from the launch point
    float distance = path.Magnitude();
    if (distance <= 0) return false;
    auto hit = world->SphereCast(_lastRootPosition, radius, path / distance, distance, _hittableLayers,
                                 Engine::QueryTriggers::Ignore);
    if (!hit || !hit->collider) return false;
    OnHit(hit->point, hit->normal, *hit->collider);
    return true;
}

void AntiaircraftMissile::OnHit(Engine::Vector3 point, Engine::Vector3, Engine::Collider& collider) {
    // Any hit ends the missile, as the caller explodes it either way; only the enemy layer can
    // take damage.
    if (collider.layer() != GameConfig::LAYER_ENAMY()) return;
    EnemyBase* enemy = EnemyOfCollider(collider);
    if (!enemy || !enemy->Damage(static_cast<float>(DamageValue))) return;
    // The event is sent only after Damage has returned true.
    if (auto* events = BattleEvents::Instance()) events->DamageDealt(point, DamageValue);
}

void AntiaircraftMissile::Explode() {
    // Stops Update from moving or exploding it again should it run before the object is gone.
    _exploded = true;
    if (auto* events = BattleEvents::Instance()) events->SmallExplosion(transform().position(), ExplosionScale);
    Engine::Destroy(&gameObject());
}

}  // namespace Quellfort
