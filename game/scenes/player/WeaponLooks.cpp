#include "game/scenes/player/WeaponLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/player/AntiaircraftMissileLauncher.h"
#include "game/player/WeaponBase.h"

namespace Quellfort::Scenes {

namespace {

// True when the weapon's magazine went down since `lastAmmo` (a reload fills it and is no shot).
bool Fired(const WeaponBase& weapon, int& lastAmmo) {
    const int ammo = weapon.CurrentAmmo();
    const bool fired = lastAmmo >= 0 && ammo < lastAmmo;
    lastAmmo = ammo;
    return fired;
}

}  // namespace

void RotaryBarrels::Update() {
    if (!weapon || !cluster) return;
    const float dt = Engine::Time::DeltaTime();
    _sinceShot = Fired(*weapon, _lastAmmo) ? 0 : _sinceShot + dt;
    const bool firing = _sinceShot <= spinSeconds;
    _speed = firing ? std::min(topSpeed, _speed + spinUp * dt) : std::max(0.0f, _speed - windDown * dt);
    if (_speed <= 0) return;
    _angle = std::fmod(_angle + _speed * dt, 360.0f);
    cluster->SetLocalRotation(Engine::Quaternion::Euler(0, 0, _angle));
}

void CannonRecoil::Start() {
    if (barrel) _restZ = barrel->localPosition().z;
}

void CannonRecoil::Update() {
    if (!weapon || !barrel) return;
    _sinceShot = Fired(*weapon, _lastAmmo) ? 0 : _sinceShot + Engine::Time::DeltaTime();
    // Back at once, home on an easing curve.
    const float home = std::clamp(_sinceShot / returnSeconds, 0.0f, 1.0f);
    const float back = kick * (1 - home) * (1 - home);
    Engine::Vector3 p = barrel->localPosition();
    p.z = _restZ - back;
    barrel->SetLocalPosition(p);
}

void MissileLoad::Start() {
    if (load) _loadedZ = load->localPosition().z;
}

void MissileLoad::Update() {
    if (!launcher || !load) return;
    // CoolDownRatio is the share of the preparation still to go: 1 just after a launch, 0 when ready.
    const float loaded = launcher->IsCoolDown() ? 1.0f : 1.0f - launcher->CoolDownRatio();
    Engine::Vector3 p = load->localPosition();
    p.z = hiddenZ + (_loadedZ - hiddenZ) * loaded;
    load->SetLocalPosition(p);
    const bool shown = loaded > 0.02f;
    if (load->gameObject().activeSelf() != shown) load->gameObject().SetActive(shown);
}

}  // namespace Quellfort::Scenes
