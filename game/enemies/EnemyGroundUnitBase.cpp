/*
 * Drives a land unit from the physics step: FixedUpdate turns the unit, then either tests for
 * arrival or, once arrived, counts down to the next attack. The factory's Init has to come first,
 * because every step returns at once until it has run. Attacks pass through the shared flag
 * _attack: FixedUpdate raises it, and the coroutine started in Start waits for it, runs OnAttack
 * and lowers it. Arrival and death both end in StopMoving, and the resulting zero velocity is what
 * lets the turning code face the player.
 */
#include "game/enemies/EnemyGroundUnitBase.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/GameConfig.h"
#include "game/enemies/Health.h"

namespace Quellfort {

namespace {

// Drops the height so that distances and angles are horizontal: a unit 3 m below its target on a
// slope can still come within ArriveDistance.
Engine::Vector3 Flat(Engine::Vector3 v) { return {v.x, 0, v.z}; }

// Rate of the turning interpolation, per second.
constexpr float TurnRate = 3.0f;
// Vehicles read the ground normal with a ray from this high above their pivot, this long.
constexpr float GroundProbeHeight = 1.0f;
constexpr float GroundProbeLength = 2.0f;

}  // namespace

EnemyGroundUnitBase::EnemyGroundUnitBase(bool isVehicle) : _isVehicle(isVehicle) {}

void EnemyGroundUnitBase::Init(Engine::Vector3 playerPosition, Engine::Vector3 moveTargetPosition, float hp) {
    if (!health) throw std::logic_error("ground unit '" + gameObject().name() + "' has no Health");
    health->Init(hp);
    _playerPosition = playerPosition;
    Engine::Vector3 toTarget = Flat(moveTargetPosition - transform().position());
    // A target straight above or below leaves no horizontal direction to look along, so the unit
    // then keeps its rotation.
    if (toTarget.Magnitude() > 0.00001f) transform().SetRotation(Engine::Quaternion::LookRotation(toTarget));
    _targetPosition = moveTargetPosition;
    // Gives IsBlockedNearTarget a real starting point for its first measurement of movement.
    _lastPosition = transform().position();
    if (navMeshAgent) {
        // The agent may turn a soldier while it walks. A vehicle's rotation belongs to
        // TurnVehicle, which also tilts it to the slope, so the agent must not write it as well.
        navMeshAgent->updateRotation = !_isVehicle;
        navMeshAgent->updateUpAxis = !_isVehicle;
        navMeshAgent->SetDestination(moveTargetPosition);
    }
    _initialized = true;
    AfterInit();
}

void EnemyGroundUnitBase::Start() {
    // Decided once: a unit whose canAttack is still false here gets no attack routine, even if the
    // field is set later.
    if (canAttack) StartRoutine(AttackRoutine());
}

void EnemyGroundUnitBase::FixedUpdate() {
    if (!_initialized || IsDead()) return;
    float dt = Engine::Time::DeltaTime();
    if (_isVehicle)
        TurnVehicle(dt);
    else
        TurnHuman(dt);
    if (!_arrived) {
        float distance = Flat(_targetPosition - transform().position()).Magnitude();
        // The distance test comes first. The blocked test also updates its stall record, so it has
        // to run on each step of the approach that is not yet an arrival.
        if (distance < ArriveDistance || IsBlockedNearTarget(distance, dt)) Arrive();
    } else if (canAttack) {
        _attackTimer -= dt;
        // The timer runs on below zero while the angle is wrong, so the attack starts on the first
        // step that the unit faces the player. With an interval of 3 s, attacks become due 1.5 s
        // after arrival and then 3 s after each start.
        if (_attackTimer <= 0 && IsAttackAngleRight()) {
            _attack = true;
            _attackTimer = attackInterval;
        }
    }
}

bool EnemyGroundUnitBase::IsBlockedNearTarget(float distanceToTarget, float dt) {
    Engine::Vector3 position = transform().position();
    float moved = Flat(position - _lastPosition).Magnitude();
    _lastPosition = position;
    // Steps without movement (the agent moves once a frame, so some physics steps see none) add up only while
    // the unit is close to its target.
    if (distanceToTarget >= BlockedArriveDistance || moved > 0.01f) {
        // One step of more than 1 cm, or being 3.5 m or more away, restarts the count, so only an
        // unbroken second of standstill near the target counts as blocked.
        _stalledSeconds = 0;
        return false;
    }
    _stalledSeconds += dt;
    return _stalledSeconds >= BlockedArriveSeconds;
}

void EnemyGroundUnitBase::Arrive() {
    StopMoving();
    // Set before OnArrive, so an override already sees Arrived() as true. It also keeps
    // FixedUpdate from arriving twice.
    _arrived = true;
    OnArrive();
    _attackTimer = attackInterval / 2;
}

bool EnemyGroundUnitBase::IsAttackAngleRight() const {
    Engine::Vector3 forward = Flat(transform().forward());
    // This is the position handed to Init; a player who walks away afterwards is not followed.
    Engine::Vector3 toPlayer = Flat(_playerPosition - transform().position());
    return Engine::Vector3::Angle(forward, toPlayer) < AttackAngle;
}

void EnemyGroundUnitBase::TurnVehicle(float dt) {
    Engine::Transform& t = transform();
    Engine::Vector3 position = t.position();
    Engine::Vector3 heading;
    Engine::Vector3 velocity = navMeshAgent ? navMeshAgent->velocity() : Engine::Vector3::zero();
    // A moving vehicle points along its velocity. A standing one turns only if it has arrived and
    // can attack; otherwise it keeps its pose.
    if (velocity.Magnitude() > 0.1f)
        heading = velocity;
    else if (_arrived && canAttack)
        heading = _playerPosition - position;
    else
        return;
    heading = Flat(heading);
    if (heading.Magnitude() <= 0.00001f) return;
    const std::optional<Engine::Vector3> normal = GroundNormal(position, t.rotation());
    if (!normal) return;
    // The right-hand rotation applies first: the vehicle is yawed to its heading on level ground,
    // then the whole is tilted from world up to the ground normal.
    Engine::Quaternion target = Engine::Quaternion::FromToRotation(Engine::Vector3::up(), *normal) *
                                Engine::Quaternion::LookRotation(heading);
    // Covers a share of the remaining turn: a step of 0.02 s closes 3 * 0.02 = 6 percent of it.
    t.SetRotation(Engine::Quaternion::Lerp(t.rotation(), target, TurnRate * dt));
}

// The ground under a vehicle does not change while the vehicle keeps its pose, so the probe is cast again only
// once it has moved or turned.
std::optional<Engine::Vector3> EnemyGroundUnitBase::GroundNormal(Engine::Vector3 position, Engine::Quaternion rotation) {
    if (_groundProbe.valid && _groundProbe.position == position && _groundProbe.rotation == rotation)
        return _groundProbe.normal;
    // The ray starts 1 m above the pivot along world up but runs down along the vehicle's own up
    // axis, so on level ground it ends 1 m below the pivot.
    auto hit = Engine::Physics::Raycast(position + Engine::Vector3::up() * GroundProbeHeight,
                                        -(rotation * Engine::Vector3::up()), GroundProbeLength,
                                        GameConfig::MASK_GROUND(), Engine::QueryTriggers::Ignore);
    // A miss is stored as well, so a resting vehicle with no ground in reach does not cast again
    // each step.
    _groundProbe = {true, position, rotation, hit ? std::optional<Engine::Vector3>(hit->normal) : std::nullopt};
    return _groundProbe.normal;
}

void EnemyGroundUnitBase::TurnHuman(float dt) {
    if (!_arrived) return;
    float speed = navMeshAgent ? navMeshAgent->velocity().Magnitude() : 0.0f;
    // The agent turns a walking soldier, so this waits until it has really stopped; otherwise both
    // would set the rotation.
    if (speed >= 0.01f) return;
    Engine::Transform& t = transform();
    Engine::Vector3 toPlayer = Flat(_playerPosition - t.position());
    if (toPlayer.Magnitude() <= 0.00001f) return;
    t.SetRotation(Engine::Quaternion::Lerp(t.rotation(), Engine::Quaternion::LookRotation(toPlayer), TurnRate * dt));
}

Engine::Routine EnemyGroundUnitBase::AttackRoutine() {
    for (;;) {
        co_await Engine::WaitUntil{[this] { return _attack; }};
        co_await OnAttack();
        // Lowered only after the attack has ended, so a request raised during a long attack is
        // dropped. With an interval of 3 s and an attack of 4 s, the next one starts at 6 s.
        _attack = false;
    }
}

Engine::Routine EnemyGroundUnitBase::OnAttack() { co_return; }

void EnemyGroundUnitBase::OnDead() { StopMoving(); }

void EnemyGroundUnitBase::StopMoving() {
    if (!navMeshAgent || !navMeshAgent->IsActiveAndEnabled()) return;
    navMeshAgent->SetStopped(true);
    navMeshAgent->SetVelocity(Engine::Vector3::zero());
}

void EnemyGroundUnitBase::DestroyColliders() {
    for (Engine::Collider* collider : gameObject().GetComponents<Engine::Collider>()) Engine::Destroy(collider);
}

}  // namespace Quellfort
