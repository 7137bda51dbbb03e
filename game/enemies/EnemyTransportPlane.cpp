/*
 * Flies a transport plane through one pass, run from start to end by a single routine that Init
 * starts. The routine steers toward the drop position at each fixed step until the plane has
 * passed it, sends the air drop warning, releases the load one by one and then waits for the plane
 * to be far enough away to disappear. The count of paratroopers aboard is shared with OnDead,
 * which reports the rest as killed.
 */
#include "game/enemies/EnemyTransportPlane.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/BattleEvents.h"
#include "game/core/SceneUtils.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/Health.h"

namespace Quellfort {

void EnemyTransportPlane::Validate() const {
    if (innerEnemyAirDropPoints.empty())
        throw std::logic_error("transport plane '" + gameObject().name() +
                               "' has no innerEnemyAirDropPoints: it could never drop its paratroopers");
    for (Engine::Transform* point : innerEnemyAirDropPoints)
        if (!point) throw std::logic_error("transport plane '" + gameObject().name() + "' has an empty drop point");
}

void EnemyTransportPlane::Init(Engine::Vector3 planeAirDropPosition, float hp) {
    if (!health) throw std::logic_error("transport plane '" + gameObject().name() + "' has no Health");
    // Checked before any state changes, because DropOne takes its index modulo the number of drop
    // points and dereferences the entry it finds.
    Validate();
    health->Init(hp);
    // Unlike a troopship, the plane adds nothing to the living count (which only paces the spawns); its
    // paratroopers' kills still lower it, so the count may run below zero.
    _surplusInnerEnemyCount = EnemyManager::GetSoliderCountInTransportPlane();
    _planeAirDropPosition = planeAirDropPosition;
    float startDistance = Engine::Random::Range(MinStartDistance, MaxStartDistance);
    Engine::Vector3 start =
        planeAirDropPosition + Kiv::Utils::PositionRandomUtils::GetRandomPosInCircle(startDistance);
    PlaceAt(start, planeAirDropPosition);
    _originalDirection = (planeAirDropPosition - start).Normalized();
    for (Engine::Transform* propeller : propellers) AddPropeller(propeller, propellerRotateSpeed, {0, 0, 1});
    // Started last, since the routine relies on the drop position, the original direction and the
    // load set above.
    StartRoutine(TransportRoutine());
}

float EnemyTransportPlane::HorizontalDistanceToDropPosition() const {
    Engine::Vector3 p = transform().position();
    return Engine::Vector3{p.x - _planeAirDropPosition.x, 0, p.z - _planeAirDropPosition.z}.Magnitude();
}

Engine::Routine EnemyTransportPlane::TransportRoutine() {
    co_await Engine::NextFixedStep{};
    while (true) {
        Engine::Vector3 dir = (_planeAirDropPosition - transform().position()).Normalized();
        // The sign flips once the drop position lies behind: flying along +x toward x = 0, the
        // product is 1 at x = -350 and -1 at x = 2. A fast plane that steps over the exact point
        // is therefore still noticed.
        if (Engine::Vector3::Dot(dir, _originalDirection) < 0) break;
        if (rigidbody) {
            rigidbody->SetVelocity(dir * moveSpeed);
            rigidbody->SetRotation(Engine::Quaternion::LookRotation(dir));
        }
        co_await Engine::NextFixedStep{};
    }
    if (BattleEvents* events = BattleEvents::Instance()) events->AirDropWarning();
    while (_surplusInnerEnemyCount > 0) {
        DropOne();
        // Lowered before the wait, so a plane shot down after four of its ten have jumped counts
        // six.
        --_surplusInnerEnemyCount;
        co_await Engine::WaitSeconds{DropInterval};
    }
    while (true) {
        // Tested once a second, so at the default 100 m/s the plane may be up to about 100 m
        // beyond the limit when it disappears.
        if (HorizontalDistanceToDropPosition() > DepartureDistance) {
            Disappear();
            co_return;
        }
        co_await Engine::WaitSeconds{DepartureCheckInterval};
    }
}

void EnemyTransportPlane::DropOne() {
    Engine::Transform& point =
        *innerEnemyAirDropPoints[static_cast<std::size_t>(_dropPointIndex) % innerEnemyAirDropPoints.size()];
    ++_dropPointIndex;
    EnemyFactory* factory = EnemyFactory::Instance();
    if (!factory) {
        Engine::Log::Error("EnemyTransportPlane: no EnemyFactory to drop paratroopers");
        return;
    }
    factory->SpawnEnemy(EnemyType::AirDropSoldier, point.position(), point.rotation());
}

void EnemyTransportPlane::OnDead() {
    EnemyAirUnitBase::OnDead();
    if (_surplusInnerEnemyCount > 0) KillEnemy(EnemyType::Soldier, _surplusInnerEnemyCount);
    // With the load at zero, the drop loop has nothing left to release if the routine is resumed.
    _surplusInnerEnemyCount = 0;
    if (Explosion* explosion = GetComponent<Explosion>()) explosion->ExplodeBig(DeathExplosionScale);
}

}  // namespace Quellfort
