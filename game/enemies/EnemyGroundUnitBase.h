#pragma once
// The base of the units that move over the land (soldier, tank, truck): drives the unit over the navigation
// mesh to its move target near the player, keeps vehicles aligned with the ground, turns the unit toward the
// player once it stands still, and paces its attacks (every attackInterval seconds, only within 5 degrees of
// facing the player; the first attack half an interval after arrival).
#include "engine/core/Routine.h"
#include <optional>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/enemies/EnemyBase.h"

namespace Engine {
class NavAgent;
}

namespace Quellfort {

class EnemyGroundUnitBase : public EnemyBase {
public:
    explicit EnemyGroundUnitBase(bool isVehicle);

    // The unit's navigation agent (on the same object).
    Engine::NavAgent* navMeshAgent = nullptr;
    // Ring around the player in which the factory places the move target.
    float minStoppingDistance = 20;
    float maxStoppingDistance = 40;
    // The unit attacks once it has arrived.
    bool canAttack = false;
    // Seconds between the starts of two attacks.
    float attackInterval = 3;

    // Called by the factory right after creation: hit points, the player's position to face and aim at, and
    // the move target (given to the agent).
    void Init(Engine::Vector3 playerPosition, Engine::Vector3 moveTargetPosition, float hp);

    bool IsVehicle() const { return _isVehicle; }
    bool Arrived() const { return _arrived; }
    Engine::Vector3 TargetPosition() const { return _targetPosition; }
    Engine::Vector3 PlayerPosition() const { return _playerPosition; }
    // True when the unit faces the player's position within 5 degrees (horizontally).
    bool IsAttackAngleRight() const;

    // Horizontal distance below which the unit counts as arrived, and the attack angle limit in degrees.
    static constexpr float ArriveDistance = 1.0f;
    static constexpr float AttackAngle = 5.0f;
    // A unit whose target is taken by a unit standing there is held off by it for good: once it has made no
    // headway for BlockedArriveSeconds within BlockedArriveDistance of its target, it counts as arrived too.
    static constexpr float BlockedArriveDistance = 3.5f;
    static constexpr float BlockedArriveSeconds = 1.0f;

    void Start() override;
    void FixedUpdate() override;

protected:
    virtual void AfterInit() {}
    virtual void OnArrive() {}
    // One attack; the base attack ends at once.
    virtual Engine::Routine OnAttack();
    void OnDead() override;

    // Halts the agent and zeroes its velocity (on arrival and on death).
    void StopMoving();
    // Destroys every collider on the unit's own object (not those of its children).
    void DestroyColliders();

private:
    Engine::Routine AttackRoutine();
    void TurnVehicle(float dt);
    std::optional<Engine::Vector3> GroundNormal(Engine::Vector3 position, Engine::Quaternion rotation);
    void TurnHuman(float dt);
    void Arrive();
    bool IsBlockedNearTarget(float distanceToTarget, float dt);

    Engine::Vector3 _targetPosition;
    Engine::Vector3 _playerPosition;
    bool _isVehicle;
    bool _initialized = false;  // Init has run; nothing moves or attacks before
    bool _arrived = false;
    float _attackTimer = 0;
    bool _attack = false;
    Engine::Vector3 _lastPosition;
    float _stalledSeconds = 0;
    struct GroundProbe {
        bool valid = false;
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        std::optional<Engine::Vector3> normal;  // the last probe's answer at that pose
    } _groundProbe;
};

}  // namespace Quellfort
