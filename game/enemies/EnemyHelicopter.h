#pragma once
// The attack helicopter: spawned 200-300 m from the player, it flies in to a point 30-50 m from the player,
// turns its nose toward the player's camera, fires eight double volleys, moves on to another point near the
// player and repeats until it is shot down. It flies by setting its body's velocity and rotation every physics
// step and banks its visible body into its turns; shot down, it spins as it falls.
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "game/enemies/EnemyAirUnitBase.h"
#include "game/progression/HillCorridor.h"

namespace Quellfort {

class EnemyHelicopter : public EnemyAirUnitBase {
public:
    Engine::Transform* mainPropeller = nullptr;   // spins about its local up axis
    Engine::Transform* smallPropeller = nullptr;  // spins about its local right axis
    Engine::Transform* body = nullptr;            // the visible body, a child that banks
    // Set by the template builder: rotor speeds (degrees per second) and flight speed (metres per second).
    float mainPropellerRotateSpeed = 0;
    float smallPropellerRotateSpeed = 0;
    float moveSpeed = 0;

    // Attack rhythm: aim wait, volleys per attack, seconds between volleys, pause after the last volley.
    static constexpr float AimSeconds = 2.0f;
    static constexpr int VolleyCount = 8;
    static constexpr float VolleyInterval = 0.3f;
    static constexpr float AfterAttackSeconds = 1.0f;
    static constexpr float FireErrorRange = 0.5f;
    static constexpr float MaxBankAngle = 60.0f;

    Quellfort::EnemyType EnemyType() const override { return Quellfort::EnemyType::Helicopter; }

    // Called by the factory right after creation: hit points, spawn place facing the player, first move target,
    // one more living enemy, and the two rotors.
    void Init(Engine::Vector3 playerPosition, float hp);
    void MoveTo(Engine::Vector3 targetPosition);
    void AimTo(Engine::Vector3 targetPosition);

    static void GetInitRandomPosition(Engine::Vector3 center, Engine::Vector3& spawnPosition,
                                      Engine::Vector3& movingTargetPosition);
    static Engine::Vector3 GetRandomMovingPosition(Engine::Vector3 center);
    // The distance within which the helicopter counts as arrived, for a physics step of dt.
    static float ArrivalRadius(float moveSpeed, float dt);

    bool Moving() const { return _moving; }
    bool Aiming() const { return _aiming; }
    Engine::Vector3 MovingTargetPosition() const { return _movingTargetPosition; }
    Engine::Vector3 AimingTargetPosition() const { return _aimingTargetPosition; }
    Engine::Vector3 PlayerPosition() const { return _playerPosition; }

    void Start() override;
    void FixedUpdate() override;

protected:
    void OnDead() override;

private:
    Engine::Routine AttackRoutine();
    Engine::Quaternion BankRotation(Engine::Vector3 dir) const;
    Engine::Quaternion StepMoving(float dt);
    Engine::Quaternion StepAiming(float dt);
    Engine::Vector3 FlightDirection(Engine::Vector3 dir, float dist);
    static constexpr float ObstacleLookAhead = 40.0f;  // metres ahead it watches for hillsides
    static constexpr float ObstacleClearance = 4.0f;   // metres it keeps off them (about its rotor's radius)
    static constexpr float ClimbSteepness = 1.5f;      // climb per metre forward while a hillside lies ahead

    bool _moving = false;
    Engine::Vector3 _movingTargetPosition;
    bool _aiming = false;
    Engine::Vector3 _aimingTargetPosition;
    Engine::Vector3 _playerPosition;
    HillCorridor _corridor;  // air found free of hills ahead, so most steps cast nothing
};

}  // namespace Quellfort
