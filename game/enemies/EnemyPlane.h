#pragma once
// The ground-attack plane: spawned 300-400 m from the player, it dives at a point 12-20 m above the player,
// strafes while 60-200 m away and pointing at the player, overflies the point, climbs away to a far point and
// comes back for the next run until it is shot down. It always flies at full speed and turns gradually, so
// near its target it overshoots and turns back. Its pass sound starts within planeSoundDistance of the dive
// point; its death stops the sound only if it was the last plane to start it.
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "game/enemies/EnemyAirUnitBase.h"
#include "game/progression/HillCorridor.h"

namespace Quellfort {

class EnemyPlane : public EnemyAirUnitBase {
public:
    // Set by the template builder: flight speed (metres per second), propeller speed (degrees per second) and
    // the distance from the dive point at which the pass sound starts.
    float moveSpeed = 0;
    Engine::Transform* frontPropeller = nullptr;  // may be absent; spins about its local forward axis
    float frontPropellerRotateSpeed = 0;
    float planeSoundDistance = 0;

    // Volley gate (distance window to the player's position, largest nose angle) and rhythm.
    static constexpr float VolleyMinDistance = 60.0f;
    static constexpr float VolleyMaxDistance = 200.0f;
    static constexpr float VolleyMaxAngle = 15.0f;
    static constexpr int VolleysPerRun = 10;
    static constexpr float VolleyInterval = 0.2f;
    static constexpr float FireErrorRange = 0.5f;
    // Flight: target reached, fly-on-straight and turn-back distances, turn-back rate, target raise rate.
    static constexpr float NearTargetDistance = 10.0f;
    static constexpr float FlyOnDistance = 50.0f;
    static constexpr float TurnBackDistance = 100.0f;
    static constexpr float TurnBackDegreesPerSecond = 45.0f;
    static constexpr float TargetRaiseSpeed = 200.0f;

    Quellfort::EnemyType EnemyType() const override { return Quellfort::EnemyType::Plane; }

    // Called by the factory right after creation: hit points, spawn place facing the player, one more living
    // enemy, and the front propeller.
    void Init(Engine::Vector3 playerPosition, float hp);
    // Sets the target, sets _moving and clears _nearTarget.
    void MoveTo(Engine::Vector3 targetPosition);

    // When set before the first frame, the plane's routines are not started.
    bool IsTest() const { return _isTest; }
    void SetIsTest(bool isTest) { _isTest = isTest; }

    bool Moving() const { return _moving; }
    bool NearTarget() const { return _nearTarget; }
    bool AutoTurn() const { return _autoTurn; }
    bool OverTargetTurnRight() const { return _overTargetTurnRight; }
    bool IsMovingToPlayer() const { return _isMovingToPlayer; }
    Engine::Vector3 MovingTargetPosition() const { return _movingTargetPosition; }
    float NearPlayerPreferedHeight() const { return _nearPlayerPreferedHeight; }
    Engine::Vector3 PlayerPosition() const { return _playerPosition; }
    // Whether a volley may be fired from here now (distance window and nose angle to the player's position).
    bool CanFireVolley() const;

    void Start() override;
    void FixedUpdate() override;

protected:
    void OnDead() override;

private:
    Engine::Routine FlightRoutine();
    Engine::Routine AttackRoutine();
    Engine::Vector3 GetNearPlayerPosition();
    Engine::Vector3 GetRandomFarPosition() const;
    Engine::Vector3 GetAnotherRandomFarPosition() const;
    void RaiseOrLowerTarget(float dt);

    bool _isTest = false;
    Engine::Vector3 _playerPosition;
    bool _moving = false;
    Engine::Vector3 _movingTargetPosition;
    float _nearPlayerPreferedHeight = 0;
    bool _nearTarget = false;
    bool _autoTurn = false;
    bool _overTargetTurnRight = false;
    bool _isMovingToPlayer = false;
    HillCorridor _corridor;  // air found free of hills toward the target, so most steps cast nothing
};

}  // namespace Quellfort
