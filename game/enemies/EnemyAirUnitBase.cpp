/*
 * Moves a flying enemy and its wreck on top of EnemyBase's damage handling. Update turns the
 * propellers first and then looks for a dead unit under the sea. A killing hit arrives through
 * OnDead as Fall, which hands the body to gravity; from there the wreck explodes through
 * OnCollisionEnter or sinks through CheckSinking. _exploded and _canExplode tie these paths
 * together: sinking rules out a later explosion, while a wreck that has exploded can still sink if
 * it ends up below the sea.
 */
#include "game/enemies/EnemyAirUnitBase.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/BattleEvents.h"
#include "game/core/GameConfig.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

// A spawn at height 40 that is blocked twice ends at 40 + 2 · 5 + 20 = 70. At the limit it has
// gone up 100 · 5 = 500 m, and the extra 20 m still follow.
void EnemyAirUnitBase::CheckAndRaiseSpawnPosition(Engine::Vector3 playerPosition, Engine::Vector3& spawnPosition) {
    int steps = 0;
    while (GamePlayService::HasMountingBetween(spawnPosition, playerPosition)) {
        // Tested after the sight check, so the height reached by the last raise is still tried
        // before giving up.
        if (steps == MaxSpawnRaiseSteps) {
            // No height up to here sees the player (it may stand inside a mountain): spawn here anyway.
            Engine::Log::Warning(Engine::Log::Format("CheckAndRaiseSpawnPosition: no clear view of the player after ",
                                                     MaxSpawnRaiseSteps, " raises of ", SpawnRaiseStep,
                                                     " m; spawning at height ", spawnPosition.y));
            break;
        }
        spawnPosition.y += SpawnRaiseStep;
        ++steps;
    }
    spawnPosition.y += SpawnExtraRaise;
}

void EnemyAirUnitBase::PlaceAt(Engine::Vector3 position, Engine::Vector3 lookAt) {
    Engine::Vector3 toTarget = lookAt - position;
    // When lookAt all but coincides with position there is no direction to face, so the present
    // rotation is kept.
    Engine::Quaternion rotation = toTarget.Magnitude() > 0.00001f ? Engine::Quaternion::LookRotation(toTarget)
                                                                  : transform().rotation();
    transform().SetPosition(position);
    transform().SetRotation(rotation);
    // The body moves at once, so the first physics step already starts from here.
    if (rigidbody) {
        rigidbody->SetPosition(position);
        rigidbody->SetRotation(rotation);
    }
}

void EnemyAirUnitBase::AddPropeller(Engine::Transform* propellerTransform, float normalSpeed,
                                    Engine::Vector3 rotateAxis) {
    if (!propellerTransform) return;
    _propellers.push_back({propellerTransform, normalSpeed, rotateAxis});
}

void EnemyAirUnitBase::Update() {
    SpinPropellers(Engine::Time::DeltaTime());
    CheckSinking();
}

// The propellers carry only meshes: they turn in drawn frames, by all the degrees run up since the last one.
void EnemyAirUnitBase::SpinPropellers(float dt) {
    // Exploded comes before dead: a wreck that blew up after dying meets both tests and must not
    // keep turning at 30 %.
    const float factor = _exploded ? 0.0f : IsDead() ? DeadPropellerSpeedFactor : 1.0f;
    const bool drawn = Engine::Runtime::Current().framesDrawn();
    for (Propeller& p : _propellers) {
        p.unspunDegrees += p.normalSpeed * factor * dt;
        if (p.unspunDegrees == 0) continue;
        if (!drawn) {
            // Whole turns change nothing, so only the remainder is kept and the float stays small
            // and precise over long undrawn stretches: 725 becomes 5, and -725 becomes -5.
            if (std::fabs(p.unspunDegrees) >= 360.0f) p.unspunDegrees = std::fmod(p.unspunDegrees, 360.0f);
            continue;
        }
        // spinDegrees starts as NaN, which is unequal to everything, so the first turn builds its
        // quaternion.
        if (p.unspunDegrees != p.spinDegrees) {
            p.spinDegrees = p.unspunDegrees;
            p.spin = Engine::Quaternion::AngleAxis(p.unspunDegrees, p.rotateAxis);
        }
        // Multiplying on the right turns about the propeller's own axis, whatever its present
        // angle.
        p.transform->SetLocalRotation(p.transform->localRotation() * p.spin);
        p.unspunDegrees = 0;
    }
}

void EnemyAirUnitBase::CheckSinking() {
    // _canExplode is also the latch that makes the sinking drag be set just once.
    if (!IsDead() || !_canExplode) return;
    if (transform().position().y >= GameManager::Instance().GamePlayService().SeaLevel) return;
    _canExplode = false;
    if (rigidbody) {
        rigidbody->SetDrag(SinkDrag);
        rigidbody->SetAngularDrag(SinkAngularDrag);
    }
}

void EnemyAirUnitBase::OnCollisionEnter(const Engine::Collision& collision) {
    // A living unit that brushes the ground or a mountain does not explode.
    if (!IsDead() || !_canExplode || !collision.gameObject) return;
    int layer = collision.gameObject->layer();
    if (layer == GameConfig::LAYER_GROUND() || layer == GameConfig::LAYER_MOUNTING()) HitGroundExplode();
}

void EnemyAirUnitBase::HitGroundExplode() {
    if (_exploded) return;
    if (BattleEvents* events = BattleEvents::Instance())
        events->BigExplosion(transform().position(), CrashExplosionScale);
    _exploded = true;
    if (rigidbody) {
        rigidbody->SetDrag(ExplodedDrag);
        rigidbody->SetAngularDrag(ExplodedAngularDrag);
    }
}

void EnemyAirUnitBase::Fall() {
    gameObject().SetLayer(GameConfig::LAYER_DEFAULT());
    if (rigidbody) {
        // A kinematic body ignores gravity, so both settings are needed for the drop.
        rigidbody->SetKinematic(false);
        rigidbody->SetUseGravity(true);
    }
}

void EnemyAirUnitBase::FireVolley(float errorRange) {
    if (leftFirePoint)
        Fire(*leftFirePoint, leftMuzzleFlash, EnemyBulletSource::Kind::Gun, errorRange, bulletSpeed, BulletDamageValue());
    if (rightFirePoint)
        Fire(*rightFirePoint, rightMuzzleFlash, EnemyBulletSource::Kind::Gun, errorRange, bulletSpeed, BulletDamageValue());
    if (GameSound* sound = GameSound::Instance()) sound->PlayerEnmeyHelicopterGunShot(transform().position());
    ++_volleysFired;
}

}  // namespace Quellfort
