/*
 * Runs a landing craft as a state machine stepped by Update: sail in, open the door, unload, close
 * the door, sail back to the spawn position and disappear. Init must run first; before it, and
 * after death, Update does nothing. During unloading Update idles and the landing routine has
 * control, handing it back by setting the door-closing state. The count of units aboard links that
 * routine to OnDead, which reports those left as killed.
 */
#include "game/enemies/EnemyTroopship.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "game/core/SceneUtils.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/Health.h"

namespace Quellfort {

void EnemyTroopship::Init(const TroopshipInfo& troopshipInfo, float hp, Engine::Vector3 spawnPosition,
                          Engine::Vector3 landingPosition) {
    if (!health) throw std::logic_error("troopship '" + gameObject().name() + "' has no Health");
    _troopshipInfo = troopshipInfo;
    health->Init(hp);
    _originalPosition = spawnPosition;
    transform().SetPosition(spawnPosition);
    Engine::Vector3 course = landingPosition - spawnPosition;
    // A course of almost no length gives no direction to face, so the ship then keeps the rotation
    // it had.
    if (course.Magnitude() > 0.00001f) transform().SetRotation(Engine::Quaternion::LookRotation(course));
    _landingPosition = landingPosition;
    IncreaseEnemyLivingCount(troopshipInfo.innerEnemyCount);
    _surplusInnerEnemyCount = troopshipInfo.innerEnemyCount;
    _currentState = State::MoveToLandingArea;
    _initialized = true;
}

float EnemyTroopship::DoorAngle() const {
    if (!door) return 0;
    // The angle of the door's turn about its own x axis, read from where its forward axis points: a positive
    // turn tips forward (+z) down toward -y. Signed in (-180, 180] so a closed door never reads as 360.
    Engine::Vector3 f = door->localRotation() * Engine::Vector3::forward();
    // A door turned by 30 degrees has f of about (0, -0.5, 0.87), and atan2(0.5, 0.87) gives the
    // 30 back.
    return static_cast<float>(std::atan2(-f.y, f.z) * 180.0 / std::numbers::pi);
}

void EnemyTroopship::SetDoorAngle(float angle) {
    if (door) door->SetLocalRotation(Engine::Quaternion::Euler(angle, 0, 0));
}

void EnemyTroopship::Update() {
    if (!_initialized || IsDead()) return;
    float dt = Engine::Time::DeltaTime();
    switch (_currentState) {
        case State::MoveToLandingArea:
            if (Kiv::Utils::MoveUtils::Move3D(transform(), moveSpeed, _landingPosition))
                _currentState = State::OpenDoor;
            break;
        case State::OpenDoor:
            StepOpenDoor(dt);
            break;
        case State::InnerEnemyLanding:
            break;
        case State::CloseDoor:
            StepCloseDoor(dt);
            break;
        case State::MoveAway:
            if (Kiv::Utils::MoveUtils::Move3D(transform(), moveSpeed, _originalPosition)) Disappear();
            break;
    }
}

void EnemyTroopship::StepOpenDoor(float dt) {
    // The angle is read back from the door at each step, and a negative reading counts as closed.
    // With the defaults, a door starting at 0 needs 90 / 45 = 2 s to open.
    float angle = std::max(0.0f, DoorAngle()) + doorOpeningAngleSpeed * dt;
    if (angle >= doorOpenedAngle) {
        angle = doorOpenedAngle;
        // The state changes in the same step that starts the routine, so the next Update takes the
        // idle case and cannot start a second unloading.
        _currentState = State::InnerEnemyLanding;
        StartRoutine(InnerEnemyLandingRoutine());
    }
    SetDoorAngle(angle);
}

void EnemyTroopship::StepCloseDoor(float dt) {
    float angle = std::min(doorOpenedAngle, DoorAngle()) - doorOpeningAngleSpeed * dt;
    // A step may pass zero: from 0.5 degrees, 45 degrees per second over 0.02 s gives -0.4, which
    // is set to exactly closed before the ship leaves.
    if (angle <= 0) {
        angle = 0;
        _currentState = State::MoveAway;
    }
    SetDoorAngle(angle);
}

Engine::Routine EnemyTroopship::InnerEnemyLandingRoutine() {
    while (_surplusInnerEnemyCount > 0) {
        EnemyFactory* factory = EnemyFactory::Instance();
        if (!factory) {
            // Without a factory the cargo stays aboard, so a later sinking still counts it.
            Engine::Log::Error("EnemyTroopship: no EnemyFactory to unload units");
            co_return;
        }
        Engine::Transform& spawnPoint = innerEnemySpawnPoint ? *innerEnemySpawnPoint : transform();
        factory->SpawnEnemy(_troopshipInfo.innerEnemyType, spawnPoint.position(), spawnPoint.rotation());
        // Lowered before the wait, so a ship sunk during the interval counts just the units still
        // aboard.
        --_surplusInnerEnemyCount;
        co_await Engine::WaitSeconds{_troopshipInfo.innerEnemySpawnInterval};
    }
    // The loop has already waited one spawn interval after the last unit, so the door starts to
    // rise that interval plus 5 s after it appeared.
    co_await Engine::WaitSeconds{DoorCloseDelay};
    _currentState = State::CloseDoor;
}

void EnemyTroopship::OnDead() {
    if (_surplusInnerEnemyCount > 0) {
        // Trucks aboard are reported as the soldiers they carry: two trucks of eight make 16
        // soldier kills.
        if (_troopshipInfo.innerEnemyType == EnemyType::Truck)
            KillEnemy(EnemyType::Soldier, _surplusInnerEnemyCount * EnemyManager::GetSoliderCountInTruck());
        else
            KillEnemy(_troopshipInfo.innerEnemyType, _surplusInnerEnemyCount);
    }
    if (Explosion* explosion = GetComponent<Explosion>()) explosion->ExplodeBig(_troopshipInfo.explosionScale);
}

}  // namespace Quellfort
