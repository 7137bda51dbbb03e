#pragma once
// A landing craft: sails straight from the sea to its landing position, lowers its bow door, lets its cargo
// out one unit at a time, raises the door, sails back and vanishes. Sunk with units aboard, it counts them as
// killed (a truck troopship counts the soldiers in its trucks); the ship itself is never a counted enemy.
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/TroopshipInfo.h"

namespace Quellfort {

class EnemyTroopship : public EnemyBase {
public:
    enum class State : int {
        MoveToLandingArea = 0,
        OpenDoor = 1,
        CloseDoor = 2,
        InnerEnemyLanding = 3,
        MoveAway = 4,
    };

    // Sailing speed both ways, metres per second.
    float moveSpeed = 5;
    // The bow door; it opens by turning about its own x axis.
    Engine::Transform* door = nullptr;
    float doorOpenedAngle = 90;
    float doorOpeningAngleSpeed = 45;
    // Where unloaded units appear and which way they face.
    Engine::Transform* innerEnemySpawnPoint = nullptr;

    // Called by the factory right after creation: places the ship at spawnPosition facing landingPosition and
    // counts its cargo as living enemies.
    void Init(const TroopshipInfo& troopshipInfo, float hp, Engine::Vector3 spawnPosition,
              Engine::Vector3 landingPosition);

    Quellfort::EnemyType EnemyType() const override { return _troopshipInfo.enemyType; }
    State CurrentState() const { return _currentState; }
    int SurplusInnerEnemyCount() const { return _surplusInnerEnemyCount; }
    const TroopshipInfo& Info() const { return _troopshipInfo; }
    Engine::Vector3 OriginalPosition() const { return _originalPosition; }
    Engine::Vector3 LandingPosition() const { return _landingPosition; }
    // The door's angle about its own x axis, degrees in (-180, 180]; the door works in [0, doorOpenedAngle],
    // so doorOpenedAngle stays below 180.
    float DoorAngle() const;

    // Seconds the open door waits after the last unit left.
    static constexpr float DoorCloseDelay = 5.0f;

    void Update() override;

protected:
    void OnDead() override;

private:
    Engine::Routine InnerEnemyLandingRoutine();
    void SetDoorAngle(float angle);
    void StepOpenDoor(float dt);
    void StepCloseDoor(float dt);

    TroopshipInfo _troopshipInfo;
    Engine::Vector3 _originalPosition;
    Engine::Vector3 _landingPosition;
    int _surplusInnerEnemyCount = 0;
    State _currentState = State::MoveToLandingArea;
    bool _initialized = false;  // Init has run; the ship does nothing before
};

}  // namespace Quellfort
