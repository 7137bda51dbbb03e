#pragma once
// What the machine gun and the cannon share: the magazine, the cool-down between shots, the reload (a fixed time
// the reload ability shortens) and the two events the HUD follows. The player decides when to fire and drives
// the timers of the active weapon; the inactive weapon's timers stand still.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"

namespace Quellfort {

class WeaponBase : public Engine::Component {
public:
    static constexpr float RELOADING_DURATION = 3.0f;

    float coolDownDuration = 0.5f;  // seconds between two shots before the fire-rate bonus
    int totalAmmo = 100;            // magazine size before the ammunition bonus
    bool supportAutoFire = false;   // may fire by itself while the crosshair is on an enemy
    bool coolDownVisible = false;   // the HUD shows the cool-down on the fire button
    bool needShakeWhenFire = false;
    float shakeAmount = 0;

    Engine::Event<int, int> AmmoChanged;   // (current, total)
    Engine::Event<bool, float> Reloading;  // (isReloading, progress 0..1)

    // Applies the ability values (each 0..1) once per scene; raises no event.
    void Init(float coolDownSpeedUpRatio, float ammoIncrementRatio, float reloadingSpeedUpRatio);
    // Full magazine, no cool-down, no reload; raises Reloading(false, 0) but not AmmoChanged.
    void Reset();
    // One shot at a world point if a round is left; the last round (or an empty magazine) starts the reload.
    // The caller checks the cool-down and the reload first.
    void Fire(Engine::Vector3 targetPosition);
    // Counts the cool-down down by the frame time.
    void UpdateCoolDown();
    bool IsCoolDown() const { return _coolDownTimer <= 0; }
    // 1 just after a shot, 0 when ready.
    float CoolDownRatio() const;
    bool IsReloading() const { return _isReloading; }
    // Starts a reload when the magazine is not full and none is running.
    void Reaload();
    // Raises Reloading(false, 0) when no reload is running.
    void RefreshReloading();
    // Advances a running reload by the frame time; the player calls it for the active weapon only.
    void Update_Reloading();
    void EmitAmmoChange();

    int CurrentAmmo() const { return _currentAmmo; }
    int ActualTotalAmmo() const { return _actualTotalAmmo; }
    float ActualCoolDownDuration() const { return _actualCoolDownDuration; }
    float ActualReloadingDuration() const { return _actualReloadingDuration; }
    float CoolDownTimer() const { return _coolDownTimer; }
    float ReloadingTimer() const { return _reloadingTimer; }

protected:
    // Creates the projectile and the effects of one shot.
    virtual void OnFire(Engine::Vector3 targetPosition) = 0;
    // Unit vector from `from` to `to`; zero when they are 0.00001 units apart or closer.
    static Engine::Vector3 DirectionTo(Engine::Vector3 from, Engine::Vector3 to);

private:
    void StartReloading();
    void SetCurrentAmmo(int value);

    float _coolDownTimer = -1;
    float _actualCoolDownDuration = 0;
    int _actualTotalAmmo = 0;
    int _currentAmmo = 0;
    float _reloadingTimer = -1;
    float _actualReloadingDuration = 0;
    bool _isReloading = false;
};

}  // namespace Quellfort
