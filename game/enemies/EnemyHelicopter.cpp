/*
 * Splits the helicopter between a coroutine that decides and a physics step that flies.
 * AttackRoutine sets goals through MoveTo and AimTo; FixedUpdate pursues them, a move taking
 * precedence over an aim, and clears the flag once the goal is reached. The routine waits for the
 * move flag, but gives aiming a fixed time. Init has to run before Start, since its first MoveTo
 * is what holds back the first attack until the helicopter has flown in.
 */
#include "game/enemies/EnemyHelicopter.h"

#include <algorithm>
#include <numbers>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameConfig.h"
#include "game/core/PlayerPresence.h"
#include "game/core/SceneUtils.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/Health.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

namespace {

// Returns zero for a vector too short to have a direction; callers test for that before they build
// a look rotation from it.
Engine::Vector3 DirectionOrZero(Engine::Vector3 v) {
    return v.Magnitude() > 0.00001f ? v.Normalized() : Engine::Vector3::zero();
}

}  // namespace

void EnemyHelicopter::GetInitRandomPosition(Engine::Vector3 center, Engine::Vector3& spawnPosition,
                                            Engine::Vector3& movingTargetPosition) {
    float d = Engine::Random::Range(200.0f, 300.0f);
    float a = Engine::Random::Range(0.0f, 360.0f);
    float h = Engine::Random::Range(10.0f, 20.0f);
    spawnPosition = center + Engine::Quaternion::Euler(0, a, 0) * Engine::Vector3{d, h, 0};
    float r = Engine::Random::Range(30.0f, 50.0f);
    // The first target lies within 90 degrees of the spawn bearing, on the near side of the
    // player, so the way in need not cross over the player. With a = 40 and b = -90 its bearing is
    // -50.
    float b = Engine::Random::Range(-90.0f, 90.0f);
    float h2 = Engine::Random::Range(8.0f, 16.0f);
    movingTargetPosition = center + Engine::Quaternion::Euler(0, a + b, 0) * Engine::Vector3{r, h2, 0};
}

Engine::Vector3 EnemyHelicopter::GetRandomMovingPosition(Engine::Vector3 center) {
    float radius = Engine::Random::Range(30.0f, 50.0f);
    // Height above the centre passed in, not above the ground at that point; FlightDirection deals
    // with hills on the way.
    float height = Engine::Random::Range(8.0f, 16.0f);
    return center + Kiv::Utils::PositionRandomUtils::GetRandomPosInCircle(radius) + Engine::Vector3{0, height, 0};
}

// Twice the distance flown in one step, so a fast helicopter cannot jump across the arrival
// sphere. With dt 0.02, a speed of 20 gives 0.8 and the 1 m minimum applies; a speed of 80 gives
// 3.2 m.
float EnemyHelicopter::ArrivalRadius(float speed, float dt) { return std::max(1.0f, 2.0f * dt * speed); }

void EnemyHelicopter::Init(Engine::Vector3 playerPosition, float hp) {
    if (!health) throw std::logic_error("helicopter '" + gameObject().name() + "' has no Health");
    health->Init(hp);
    _playerPosition = playerPosition;
    Engine::Vector3 spawnPosition;
    Engine::Vector3 firstTarget;
    GetInitRandomPosition(playerPosition, spawnPosition, firstTarget);
    CheckAndRaiseSpawnPosition(playerPosition, spawnPosition);
    PlaceAt(spawnPosition, playerPosition);
    MoveTo(firstTarget);
    IncreaseEnemyLivingCount(1);
    AddPropeller(mainPropeller, mainPropellerRotateSpeed, Engine::Vector3::up());
    AddPropeller(smallPropeller, smallPropellerRotateSpeed, Engine::Vector3::right());
}

void EnemyHelicopter::MoveTo(Engine::Vector3 targetPosition) {
    _movingTargetPosition = targetPosition;
    // A pending aim is left as it is; FixedUpdate ignores it while the move lasts.
    _moving = true;
}

void EnemyHelicopter::AimTo(Engine::Vector3 targetPosition) {
    _aimingTargetPosition = targetPosition;
    _aiming = true;
}

void EnemyHelicopter::Start() { StartRoutine(AttackRoutine()); }

// One attack lasts about 2 + 8 * 0.3 + 1 = 5.4 s between arriving and leaving again.
Engine::Routine EnemyHelicopter::AttackRoutine() {
    while (true) {
        co_await Engine::WaitWhile{[this] { return _moving; }};
        const PlayerPresence* player = PlayerPresence::Current();
        // Taken once per attack, so all eight volleys go to where the camera was when the aim
        // began. Without a player presence the position from Init serves.
        Engine::Vector3 aimPoint = player ? player->CameraPosition() : _playerPosition;
        AimTo(aimPoint);
        co_await Engine::WaitSeconds{AimSeconds};
        for (int i = 0; i < VolleyCount; ++i) {
            // StepAiming drops the aim once the nose is within 1 degree, so it is set again before
            // each volley to correct any drift.
            AimTo(aimPoint);
            FireVolley(FireErrorRange);
            co_await Engine::WaitSeconds{VolleyInterval};
        }
        co_await Engine::WaitSeconds{AfterAttackSeconds};
        MoveTo(GetRandomMovingPosition(_playerPosition));
    }
}

Engine::Quaternion EnemyHelicopter::BankRotation(Engine::Vector3 dir) const {
    // The dot product is the sideways share of a unit direction: a target 30 degrees to the right
    // gives 0.5 and a bank of -30 degrees, one straight ahead gives none, and one fully to the
    // side gives the limit of 60.
    float bank = -MaxBankAngle * Engine::Vector3::Dot(dir, transform().right());
    return Engine::Quaternion::AngleAxis(bank, Engine::Vector3::forward());
}

void EnemyHelicopter::FixedUpdate() {
    // A dead helicopter is no longer steered, which leaves the fall and the spin from OnDead
    // undisturbed.
    if (IsDead() || !rigidbody) return;
    float dt = Engine::Time::DeltaTime();
    // With neither a move nor an aim under way the visible body eases back to level. Only this
    // child is banked, so the tilt does not disturb the rotation used for flying and aiming.
    Engine::Quaternion bodyTarget = Engine::Quaternion::identity();
    if (_moving)
        bodyTarget = StepMoving(dt);
    else if (_aiming)
        bodyTarget = StepAiming(dt);
    if (body) body->SetLocalRotation(Engine::Quaternion::Lerp(body->localRotation(), bodyTarget, 6 * dt));
}

Engine::Quaternion EnemyHelicopter::StepMoving(float dt) {
    Engine::Vector3 offset = _movingTargetPosition - rigidbody->position();
    float dist = offset.Magnitude();
    Engine::Vector3 dir = DirectionOrZero(offset);
    if (dist <= ArrivalRadius(moveSpeed, dt)) {
        _moving = false;
        rigidbody->SetVelocity(Engine::Vector3::zero());
    } else {
        // Slows down over the last second of flight: at a moveSpeed of 20, 15 m left gives 15 m/s.
        // The floor of a tenth, here 2 m/s, keeps the approach from dragging on as the distance
        // shrinks.
        float speed = dist <= moveSpeed ? std::max(dist, moveSpeed / 10) : moveSpeed;
        Engine::Vector3 velocity = rigidbody->velocity();
        // Moves the velocity part of the way to the wanted one; the cap at 1 keeps a long step
        // from overshooting it.
        rigidbody->SetVelocity(velocity + (FlightDirection(dir, dist) * speed - velocity) * std::min(3 * dt, 1.0f));
    }
    if (dir != Engine::Vector3::zero())
        rigidbody->SetRotation(
            Engine::Quaternion::Lerp(rigidbody->rotation(), Engine::Quaternion::LookRotation(dir), 6 * dt));
    return BankRotation(dir);
}

// The way to the target is straight unless a hillside lies ahead: then it climbs steeply until the ridge is
// clear, instead of pressing against the slope for ever out of the player's sight.
Engine::Vector3 EnemyHelicopter::FlightDirection(Engine::Vector3 dir, float dist) {
    // Looks no farther than the target, so a hill behind it does not force a climb.
    const float lookAhead = std::min(dist, ObstacleLookAhead);
    if (!_corridor.Blocked(rigidbody->position(), dir, lookAhead, ObstacleClearance)) return dir;
    // From level flight this climbs at about 56 degrees. Normalising keeps the speed chosen by
    // StepMoving.
    return (dir + Engine::Vector3::up() * ClimbSteepness).Normalized();
}

Engine::Quaternion EnemyHelicopter::StepAiming(float dt) {
    Engine::Vector3 dir = DirectionOrZero(_aimingTargetPosition - rigidbody->position());
    // The aim point coincides with the helicopter, so there is nothing to turn to and the aim
    // ends.
    if (dir == Engine::Vector3::zero()) {
        _aiming = false;
        return Engine::Quaternion::identity();
    }
    Engine::Quaternion look = Engine::Quaternion::LookRotation(dir);
    if (Engine::Quaternion::Angle(rigidbody->rotation(), look) < 1.0f) {
        // The interpolation only ever closes part of the gap, so the last degree is set outright
        // to let the aim finish.
        _aiming = false;
        rigidbody->SetRotation(look);
    } else {
        rigidbody->SetRotation(Engine::Quaternion::Lerp(rigidbody->rotation(), look, 6 * dt));
    }
    return BankRotation(dir);
}

void EnemyHelicopter::OnDead() {
    Fall();
    KillEnemy(Quellfort::EnemyType::Helicopter, 1);
    if (Explosion* explosion = GetComponent<Explosion>()) explosion->ExplodeSmall();
    float p = Engine::Random::Value();
    float q = Engine::Random::Value();
    float s = Engine::Random::Value();
    // The spin is given in degrees per second; the body takes radians.
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    // A full turn per second to either side, plus a smaller random pitch and roll: p = 0.5 gives
    // 22.5 degrees per second.
    Engine::Vector3 spin{p * 45, q < 0.5f ? -360.0f : 360.0f, s * 45};
    if (rigidbody) rigidbody->SetAngularVelocity(spin * toRadians);
}

}  // namespace Quellfort
