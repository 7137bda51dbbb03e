/*
 * Flies the plane in repeated runs over the player, using two coroutines and the physics step.
 * FlightRoutine picks the targets, alternating between a point above the player and distant ones;
 * FixedUpdate steers toward the current target and raises _nearTarget, which the routine waits
 * for. AttackRoutine fires only while _isMovingToPlayer is set, that is, on the way in. Init must
 * come before Start, because the routines aim at the player position it stores.
 */
#include "game/enemies/EnemyPlane.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/SceneUtils.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/GameSoundControl.h"
#include "game/enemies/Health.h"
#include "game/progression/GamePlayService.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

namespace {

GameSoundControl* SoundControl() { return GameSoundControl::Instance(); }

// Zero stands for no usable direction, and the rotation code below skips it.
Engine::Vector3 DirectionOrZero(Engine::Vector3 v) {
    return v.Magnitude() > 0.00001f ? v.Normalized() : Engine::Vector3::zero();
}

}  // namespace

void EnemyPlane::Init(Engine::Vector3 playerPosition, float hp) {
    if (!health) throw std::logic_error("plane '" + gameObject().name() + "' has no Health");
    health->Init(hp);
    _playerPosition = playerPosition;
    float r = Engine::Random::Range(300.0f, 400.0f);
    // Height above the player, not above the ground. No target is set here; the first one comes
    // from FlightRoutine.
    float h = Engine::Random::Range(10.0f, 20.0f);
    Engine::Vector3 spawnPosition =
        playerPosition + Kiv::Utils::PositionRandomUtils::GetRandomPosInCircle(r) + Engine::Vector3{0, h, 0};
    CheckAndRaiseSpawnPosition(playerPosition, spawnPosition);
    PlaceAt(spawnPosition, playerPosition);
    IncreaseEnemyLivingCount(1);
    AddPropeller(frontPropeller, frontPropellerRotateSpeed, Engine::Vector3::forward());
}

void EnemyPlane::MoveTo(Engine::Vector3 targetPosition) {
    _movingTargetPosition = targetPosition;
    _moving = true;
    // Must be cleared with each new target. Otherwise the flag from the last one would end the
    // next wait at once and the routine would skip that leg.
    _nearTarget = false;
}

void EnemyPlane::Start() {
    // With this flag set neither routine runs, so the plane goes only where MoveTo is told to send
    // it.
    if (_isTest) return;
    StartRoutine(FlightRoutine());
    StartRoutine(AttackRoutine());
}

Engine::Vector3 EnemyPlane::GetNearPlayerPosition() {
    float h = 12 + 8 * Engine::Random::Value();
    // Remembers the chosen height, 12 to 20 m above the player, so that RaiseOrLowerTarget can
    // return to it after a hill has pushed the target up.
    _nearPlayerPreferedHeight = _playerPosition.y + h;
    return _playerPosition + Engine::Vector3{0, h, 0};
}

Engine::Vector3 EnemyPlane::GetRandomFarPosition() const {
    float d = Engine::Random::Range(300.0f, 400.0f);
    float h = Engine::Random::Range(15.0f, 50.0f);
    float a = Engine::Random::Range(0.0f, 90.0f);
    Engine::Vector3 f = transform().forward();
    // Extends the plane's horizontal heading beyond the player and swings it by up to 90 degrees.
    // Heading along z with d = 350 and a = 0, the target is 350 m past the player on z. The
    // heading is not normalised again, so a steep pitch shortens the distance.
    return _playerPosition + Engine::Quaternion::Euler(0, a, 0) * Engine::Vector3{d * f.x, h, d * f.z};
}

Engine::Vector3 EnemyPlane::GetAnotherRandomFarPosition() const {
    float a = Engine::Random::Range(-90.0f, 90.0f);
    // Rotates the plane's present offset around the player, which keeps its distance and relative
    // height and changes only the bearing.
    return _playerPosition + Engine::Quaternion::Euler(0, a, 0) * (transform().position() - _playerPosition);
}

Engine::Routine EnemyPlane::FlightRoutine() {
    while (true) {
        MoveTo(GetNearPlayerPosition());
        _isMovingToPlayer = true;
        co_await Engine::WaitUntil{[this] {
            // Measured to the target above the player, not to the player, so that the engine sound
            // starts ahead of the pass.
            return Engine::Vector3::Distance(transform().position(), _movingTargetPosition) <= planeSoundDistance;
        }};
        if (GameSoundControl* control = SoundControl()) control->PlayPlaneAudio(this);
        co_await Engine::WaitUntil{[this] { return _nearTarget; }};
        // Closes the firing window before the plane turns to its distant target.
        _isMovingToPlayer = false;
        MoveTo(GetRandomFarPosition());
        co_await Engine::WaitUntil{[this] { return _nearTarget; }};
        // Half of the runs add a second distant leg, so the next approach comes from a less
        // predictable side.
        if (Engine::Random::Value() < 0.5f) {
            MoveTo(GetAnotherRandomFarPosition());
            co_await Engine::WaitUntil{[this] { return _nearTarget; }};
        }
    }
}

Engine::Routine EnemyPlane::AttackRoutine() {
    while (true) {
        while (!_isMovingToPlayer) co_await Engine::NextFrame{};
        int volleys = 0;
        while (_isMovingToPlayer && volleys < VolleysPerRun) {
            if (CanFireVolley()) {
                FireVolley(FireErrorRange);
                ++volleys;
                co_await Engine::WaitSeconds{VolleyInterval};
            }
            // Hands control back each time round; while no volley is possible this is the only
            // wait in the loop, and without it the game would hang here.
            co_await Engine::NextFrame{};
        }
    }
}

bool EnemyPlane::CanFireVolley() const {
    Engine::Vector3 toPlayer = _playerPosition - transform().position();
    float distance = toPlayer.Magnitude();
    // Both limits are exclusive: at exactly the minimum or maximum distance no volley is fired.
    if (distance <= VolleyMinDistance || distance >= VolleyMaxDistance) return false;
    return Engine::Vector3::Angle(transform().forward(), toPlayer) < VolleyMaxAngle;
}

void EnemyPlane::RaiseOrLowerTarget(float dt) {
    // Hills are avoided by lifting the target, not the plane: it rises a little each step while
    // the way is blocked, and the steering follows. Once the way is clear, a target above the
    // player drops back to its preferred height, while a distant one keeps the height it gained.
    if (GamePlayService::HasMountingBetween(rigidbody->position(), _movingTargetPosition, _corridor))
        _movingTargetPosition.y += TargetRaiseSpeed * dt;
    else if (_isMovingToPlayer && _movingTargetPosition.y > _nearPlayerPreferedHeight)
        _movingTargetPosition.y = _nearPlayerPreferedHeight;
}

void EnemyPlane::FixedUpdate() {
    if (IsDead() || !_moving || !rigidbody) return;
    float dt = Engine::Time::DeltaTime();
    RaiseOrLowerTarget(dt);
    Engine::Vector3 v = DirectionOrZero(rigidbody->velocity());
    Engine::Vector3 offset = _movingTargetPosition - rigidbody->position();
    Engine::Vector3 t = DirectionOrZero(offset);
    float dist = offset.Magnitude();
    // Tells whether the target is in front of the nose; a target exactly abeam counts as passed.
    bool ahead = Engine::Vector3::Dot(t, transform().forward()) > 0;
    if (dist < NearTargetDistance) {
        // Velocity is left alone, so the plane coasts on until the routine wakes and sets the next
        // target.
        _nearTarget = true;
        return;
    }
    if (dist < FlyOnDistance && !ahead) {
        // Past the target: fly on straight, nose along the flight path.
        if (v != Engine::Vector3::zero())
            rigidbody->SetRotation(
                Engine::Quaternion::Lerp(rigidbody->rotation(), Engine::Quaternion::LookRotation(v), 6 * dt));
        return;
    }
    Engine::Vector3 direction;
    if (dist < TurnBackDistance && !ahead) {
        // The side is drawn once per turn and kept until the turn ends. Drawing it each step would
        // make the plane waver instead of coming round.
        if (!_autoTurn) {
            _autoTurn = true;
            _overTargetTurnRight = Engine::Random::Value() < 0.5f;
        }
        float turn = TurnBackDegreesPerSecond * dt * (_overTargetTurnRight ? 1.0f : -1.0f);
        direction = Engine::Quaternion::AngleAxis(turn, Engine::Vector3::up()) * v;
    } else {
        _autoTurn = false;
        // Shifts the flight direction toward the target by 3 * dt, or 6 percent in a step of 0.02
        // s, which gives a wide curve. Normalising leaves only the direction, so the plane then
        // flies at the full moveSpeed.
        direction = DirectionOrZero(v + (t - v) * std::min(3 * dt, 1.0f));
    }
    rigidbody->SetVelocity(direction * moveSpeed);
    if (v != Engine::Vector3::zero()) {
        // Tilting the up vector toward the target banks the plane into its turn. Flying along z
        // with the target along x gives up = (0.8, 0.2, 0), a bank of about 76 degrees; with a
        // level target dead ahead the wings stay level.
        Engine::Vector3 up = t * 0.8f + Engine::Vector3::up() * 0.2f;
        rigidbody->SetRotation(
            Engine::Quaternion::Lerp(rigidbody->rotation(), Engine::Quaternion::LookRotation(v, up), 10 * dt));
    }
}

void EnemyPlane::OnDead() {
    Fall();
    KillEnemy(Quellfort::EnemyType::Plane, 1);
    // Stopped on every death, including one before the plane came close enough for its sound to be
    // started.
    if (GameSoundControl* control = SoundControl()) control->StopPlaneAudio(this);
    if (Explosion* explosion = GetComponent<Explosion>()) explosion->ExplodeSmall();
}

}  // namespace Quellfort
