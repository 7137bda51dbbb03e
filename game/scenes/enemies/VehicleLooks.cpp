#include "game/scenes/enemies/VehicleLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/core/PlayerPresence.h"
#include "game/enemies/EnemyBase.h"

namespace Quellfort::Scenes {

namespace {

constexpr float DegreesPerRadian = 57.2957795f;

// Whether the unit on the look's own object is dead; the unit is looked up once.
bool UnitIsDead(const Engine::Component& look, Engine::Weak<const EnemyBase>& unit, bool& lookedUp) {
    if (!lookedUp) {
        unit = look.GetComponent<EnemyBase>();
        lookedUp = true;
    }
    const EnemyBase* found = unit.Get();
    return found && found->IsDead();
}

// The angle in (-180, 180] equal to `degrees`.
float Wrapped(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    return degrees;
}

}  // namespace

// The turret carries only meshes: it turns in drawn frames, by the turn of all the time since the last one,
// and once more when its unit dies, so that it stops where it would have.
void TurretAim::Update() {
    const PlayerPresence* player = PlayerPresence::Current();
    if (!turret || !player) return;
    const bool dead = UnitIsDead(*this, _unit, _unitLookedUp);
    if (!dead) _unturnedSeconds += Engine::Time::DeltaTime();
    if (_unturnedSeconds == 0 || (!dead && !Engine::Runtime::Current().framesDrawn())) return;
    const float seconds = _unturnedSeconds;
    _unturnedSeconds = 0;
    const Engine::Transform* base = turret->parent();
    if (!base) return;
    const Engine::Vector3 toPlayer = base->InverseTransformDirection(player->Position() - turret->position());
    if (toPlayer.x * toPlayer.x + toPlayer.z * toPlayer.z < 1e-6f) return;
    const float target = std::atan2(toPlayer.x, toPlayer.z) * DegreesPerRadian;
    const float current = Wrapped(turret->localEulerAngles().y);
    const float step = degreesPerSecond * seconds;
    const float turn = std::clamp(Wrapped(target - current), -step, step);
    turret->SetLocalRotation(Engine::Quaternion::Euler(0, current + turn, 0));
}

void WreckSinking::Update() {
    if (!hull || !UnitIsDead(*this, _unit, _unitLookedUp)) return;
    if (_deadSeconds == 0) _restPosition = hull->localPosition();
    _deadSeconds += Engine::Time::DeltaTime();
    const float sinking = std::max(0.0f, _deadSeconds - delaySeconds);
    const float down = std::min(depth, sinking * sinkSpeed);
    const float list = listDegrees * std::min(1.0f, down / depth * 2);
    hull->SetLocalPositionAndRotation(_restPosition - Engine::Vector3{0, down, 0},
                                      Engine::Quaternion::Euler(0, 0, list));
}

// Only the drawn pose shows the stride, and no battle logic reads the soldier's animator: the pace is measured
// in drawn frames, over the time since the last one.
void StrideSync::LateUpdate() {
    if (!animator) return;
    _unmeasuredSeconds += Engine::Time::DeltaTime();
    if (!Engine::Runtime::Current().framesDrawn()) return;
    const Engine::Vector3 position = transform().position();
    const float seconds = _unmeasuredSeconds;
    Engine::Vector3 moved = position - _lastPosition;
    moved.y = 0;
    const bool measured = _hasLastPosition && seconds > 0;
    _hasLastPosition = true;
    _lastPosition = position;
    _unmeasuredSeconds = 0;
    if (!measured) return;
    const bool walking = animator->IsName(walkState) && !animator->IsInTransition();
    animator->SetSpeed(walking ? std::clamp(moved.Magnitude() / seconds / strideSpeed, minimum, maximum) : 1.0f);
}

}  // namespace Quellfort::Scenes
