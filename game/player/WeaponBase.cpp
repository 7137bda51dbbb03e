/*
 * Runs a weapon's magazine, cool-down and reload as two countdown timers and an ammo counter. Init
 * must come first, since it derives the limits and durations the rest works with. Fire spends a
 * round, restarts the cool-down and hands over to OnFire; an empty magazine leads to
 * StartReloading, which Update_Reloading later completes by refilling it.
 */
#include "game/player/WeaponBase.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

void WeaponBase::Init(float coolDownSpeedUpRatio, float ammoIncrementRatio, float reloadingSpeedUpRatio) {
    _actualCoolDownDuration = coolDownDuration / (1 + coolDownSpeedUpRatio);
    _actualTotalAmmo = Engine::Mathf::RoundToInt(static_cast<float>(totalAmmo) * (1 + ammoIncrementRatio));
    _currentAmmo = _actualTotalAmmo;
    _actualReloadingDuration = RELOADING_DURATION / (1 + reloadingSpeedUpRatio);
}

void WeaponBase::Reset() {
    _coolDownTimer = -1;
    _currentAmmo = _actualTotalAmmo;
    _isReloading = false;
    Reloading.Raise(false, 0.0f);
}

void WeaponBase::Fire(Engine::Vector3 targetPosition) {
    if (_currentAmmo > 0) {
        SetCurrentAmmo(_currentAmmo - 1);
        _coolDownTimer = _actualCoolDownDuration;
        OnFire(targetPosition);
    }
    // The comparison with the total keeps a weapon with no capacity, as before Init, from
    // reloading.
    if (_currentAmmo == 0 && _currentAmmo < _actualTotalAmmo && !_isReloading) StartReloading();
}

void WeaponBase::UpdateCoolDown() {
    if (_coolDownTimer > 0) _coolDownTimer -= Engine::Time::DeltaTime();
}

float WeaponBase::CoolDownRatio() const {
    if (_actualCoolDownDuration <= 0) return 0;  // not initialised yet
    return Engine::Mathf::Clamp01(_coolDownTimer / _actualCoolDownDuration);
}

void WeaponBase::Reaload() {
    if (_currentAmmo < _actualTotalAmmo && !_isReloading) StartReloading();
}

void WeaponBase::RefreshReloading() {
    if (!_isReloading) Reloading.Raise(false, 0.0f);
}

void WeaponBase::Update_Reloading() {
    if (!_isReloading) return;
    _reloadingTimer -= Engine::Time::DeltaTime();
    if (_reloadingTimer <= 0) {
        // Cleared before the events, so listeners to the refill already see the reload as over;
        // the final Reloading event carries false with progress 1.
        _isReloading = false;
        SetCurrentAmmo(_actualTotalAmmo);
    }
    float progress = 1 - Engine::Mathf::Clamp01(_reloadingTimer / _actualReloadingDuration);
    Reloading.Raise(_isReloading, progress);
}

void WeaponBase::EmitAmmoChange() { AmmoChanged.Raise(_currentAmmo, _actualTotalAmmo); }

Engine::Vector3 WeaponBase::DirectionTo(Engine::Vector3 from, Engine::Vector3 to) {
    Engine::Vector3 d = to - from;
    float length = d.Magnitude();
    return length <= 0.00001f ? Engine::Vector3::zero() : d / length;
}

// Rounds still in the magazine are dropped, so Fire cannot shoot until the reload ends.
void WeaponBase::StartReloading() {
    _isReloading = true;
    _currentAmmo = 0;
    _reloadingTimer = _actualReloadingDuration;
    AmmoChanged.Raise(0, _actualTotalAmmo);
    if (auto* sound = GameSound::Instance()) sound->PlayReloading();
    Reloading.Raise(true, 0.0f);
}

void WeaponBase::SetCurrentAmmo(int value) {
    _currentAmmo = value;
    AmmoChanged.Raise(value, _actualTotalAmmo);
}

}  // namespace Quellfort
