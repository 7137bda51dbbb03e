/*
 * Runs the player's frame while the game is playing: drag turns the body, then a weapon switch
 * ends the frame early, or reloading, the crosshair test, the missile, the cool-down and firing
 * follow in that order. Init stores the HUD and picks the current weapon, which the firing steps
 * share; until then they are skipped. ResetPlayer refills an initialised player for a stage
 * attempt. The aim ray and the crosshair sweep both start at the camera, or at the player's own
 * transform when there is no camera.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/core/GameConfig.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/Health.h"
#include "game/player/AntiaircraftMissileLauncher.h"
#include "game/player/Cannon.h"
#include "game/player/EnemyLookup.h"
#include "game/player/GameInput.h"
#include "game/player/Gun.h"
#include "game/player/PlayerBuffControl.h"
#include "game/player/PlayerCameraControl.h"
#include "game/progression/AbilityService.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

Player* Player::_instance = nullptr;

namespace {

GamePlayService& PlayState() { return GameManager::Instance().GamePlayService(); }

}  // namespace

void Player::Awake() {
    _instance = this;
    RegisterPresence();
}

void Player::OnDestroy() {
    // Only the registered player clears the pointer, so the late destruction of an old player does
    // not wipe out a newer one that has already run Awake.
    if (_instance == this) _instance = nullptr;
    UnregisterPresence();
}

void Player::Init(IPlayerHud* hud) {
    _hud = hud;
    // Both weapons are hidden here because UseWeapon hides only the current one, which is still
    // null on the first call.
    if (gun) gun->gameObject().SetActive(false);
    if (cannon) cannon->gameObject().SetActive(false);
    const auto& abilities = GameManager::Instance().AbilityService();
    float reloading = abilities.GetReloadingSpeedUpRatio();
    if (gun) {
        gun->Init(abilities.GetGunFireRateSpeedUpRatio(), abilities.GetGunAmmoIncrementRatio(), reloading);
        // The bonus is a fraction but the damage is whole: a base of 1 with a bonus of 0.4 gives
        // 1.4 and rounds back to 1, while 0.6 gives 1.6 and rounds to 2.
        gun->BulletDamageValue =
            Engine::Mathf::RoundToInt((1 + abilities.GetGunPowerUpRatio()) * gun->baseBulletDamageValue);
        SubscribeHud(*gun);
    }
    if (cannon) {
        cannon->Init(abilities.GetCannonFireRateSpeedUpRatio(), abilities.GetCannonAmmoIncrementRatio(), reloading);
        float power = 1 + abilities.GetCannonPowerUpRatio();
        cannon->BulletDamageValue = Engine::Mathf::RoundToInt(power * cannon->baseBulletDamageValue);
        // The square root makes the blast area, not the radius, grow in step with the power: a
        // power of 1.44 widens the radius 1.2 times.
        cannon->BulletDamageRadius = std::sqrt(power) * cannon->baseBulletDamageRadius;
        SubscribeHud(*cannon);
    }
    // Comes after the subscriptions, so the HUD is already listening when UseWeapon emits the
    // first ammo state.
    UseWeapon(Quellfort::WeaponType::Gun);
    if (antiaircraftMissileLauncher)
        antiaircraftMissileLauncher->Init(abilities.GetAntiaircraftMissilePrepareSpeedUpRatio());
}

void Player::SubscribeHud(WeaponBase& weapon) {
    if (_hud) _hud->SubscribeWeapon(weapon);
}

void Player::ResetPlayer() {
    float armor = GameManager::Instance().AbilityService().GetArmorHpUpRatio();
    // A base of 500 with an armour bonus of 0.25 gives 625 hit points.
    if (health) health->Init(static_cast<float>(Engine::Mathf::RoundToInt(baseTotalHp * (1 + armor))));
    if (gun) gun->Reset();
    if (cannon) cannon->Reset();
    // Emitted after both resets, so the last ammo state sent is that of the weapon in hand.
    if (_currentWeapon) _currentWeapon->EmitAmmoChange();
    if (playerBuffControl) playerBuffControl->Clear();
}

void Player::Damage(float damageValue) {
    if (playerBuffControl && playerBuffControl->HasBuff(BuffType::Shield)) return;
    if (health) health->Damage(damageValue);
}

void Player::SwitchWeapon() {
    auto it = std::find(WEAPON_TYPES.begin(), WEAPON_TYPES.end(), _weaponType);
    // A type that is not listed restarts at the first entry. Otherwise the modulo below wraps:
    // Cannon at index 1 gives 2, and 2 % 2 = 0 selects Gun.
    std::size_t next = it == WEAPON_TYPES.end() ? 0 : (static_cast<std::size_t>(it - WEAPON_TYPES.begin()) + 1);
    UseWeapon(WEAPON_TYPES[next % WEAPON_TYPES.size()]);
}

void Player::UseWeapon(Quellfort::WeaponType weaponType) {
    if (_currentWeapon) _currentWeapon->gameObject().SetActive(false);
    _weaponType = weaponType;
    _currentWeapon = weaponType == Quellfort::WeaponType::Cannon ? static_cast<WeaponBase*>(cannon.Get())
                                                                 : static_cast<WeaponBase*>(gun.Get());
    // When the chosen weapon is absent, nothing is in hand: the type has changed and the old
    // weapon is hidden, but firing and reloading are skipped.
    if (!_currentWeapon) return;
    _currentWeapon->gameObject().SetActive(true);
    _currentWeapon->RefreshReloading();
    _currentWeapon->EmitAmmoChange();
    if (_hud) _hud->ShowAutoFire(_currentWeapon->supportAutoFire);
}

Engine::Vector3 Player::Position() const { return transform().position(); }

std::optional<Engine::Vector3> Player::CameraRight() const {
    if (const Engine::Camera* camera = mainCamera.Get()) return camera->transform().right();
    return std::nullopt;
}

Engine::Vector3 Player::GetCameraPosition() const {
    if (auto* camera = mainCamera.Get()) return camera->transform().position();
    return transform().position();
}

Engine::Vector3 Player::GetCameraForward() const {
    if (auto* camera = mainCamera.Get()) return camera->transform().forward();
    return transform().forward();
}

Engine::Quaternion Player::GetBodyLocalRotation() const {
    if (auto* b = body.Get()) return b->transform().localRotation();
    return Engine::Quaternion::identity();
}

bool Player::IsReloading() const { return _currentWeapon && _currentWeapon->IsReloading(); }

void Player::Update() {
    GamePlayService& play = PlayState();
    if (!play.IsPlaying) return;
    float dt = Engine::Time::DeltaTime();
    UpdateAiming(dt, play.Telescope);
    if (GameInput::GetSwitchWeapon()) {
        SwitchWeapon();
        WeaponSwitched.Raise();
        return;  // nothing else happens in the frame of a switch
    }
    if (_currentWeapon) {
        _currentWeapon->Update_Reloading();
        if (GameInput::GetReload()) _currentWeapon->Reaload();
    }
    EnemyBase* enemy = nullptr;
    _isPointingAtEnemy = CheckPointingAtEnemy(enemy);
    // During a reload _fire keeps its last value; UpdateFiring tests for reloading again, so that
    // old value cannot shoot.
    if (_currentWeapon && !_currentWeapon->IsReloading()) {
        _fire = GameInput::GetFire();
        // Auto-fire steps in only without fire input, and the crosshair test also lets it shoot at
        // parachutes.
        if (!_fire && _currentWeapon->supportAutoFire && GameInput::AutoFire) _fire = _isPointingAtEnemy;
    }
    UpdateMissile();
    if (_currentWeapon) {
        // Runs before the firing test, so a weapon that becomes ready in this frame can shoot in
        // it.
        UpdateWeaponCoolDown();
        UpdateFiring();
    }
    if (playerCameraControl) playerCameraControl->UseTelescope(play.Telescope, play.TelescopeMagnification);
}

void Player::UpdateAiming(float dt, bool telescope) {
    float hor = 0, ver = 0;
    GameInput::GetMoveInput(hor, ver);
    hor *= phoneTouchSpeedValueMultiplier;
    ver *= phoneTouchSpeedValueMultiplier;
    if (telescope) {
        hor /= TelescopeAimSlowDown;
        ver /= TelescopeAimSlowDown;
    }
    // The stored angle itself is clamped, so drag beyond a limit does not pile up. With the
    // default speed of -60, a drag of 0.5 from 0 gives -30, and a drag of 2 stops at -60.
    _bodyEulerAngleX =
        Engine::Mathf::Clamp(_bodyEulerAngleX + ver * mouseControlEulerAngleXSpeed, MinEulerAngleX, MaxEulerAngleX);
    // Yaw has no limit, so the body can turn full circles.
    _bodyEulerAngleY += hor * mouseControlEulerAngleYSpeed;
    Engine::GameObject* b = body.Get();
    if (!b) return;
    Engine::Quaternion target = Engine::Quaternion::Euler(_bodyEulerAngleX, _bodyEulerAngleY, 0);
    // Covers only part of the remaining turn in each frame, so the body trails the stored angles:
    // at 0.02 s the share is 10 * 0.02 = 0.2.
    b->transform().SetLocalRotation(
        Engine::Quaternion::Lerp(b->transform().localRotation(), target, BodyFollowSpeed * dt));
}

void Player::UpdateMissile() {
    AntiaircraftMissileLauncher* launcher = antiaircraftMissileLauncher.Get();
    if (!launcher) return;
    if (GameInput::GetFireMissile() && launcher->TryLaunchMissile())
        if (playerCameraControl) playerCameraControl->ShakeCamera(MissileLaunchShake);
    // Follows the launch attempt, so the button shows the state after a missile launched in this
    // frame.
    launcher->UpdateCoolDown();
    if (_hud) _hud->RefreshMissileButton(launcher->IsCoolDown(), launcher->CoolDownRatio());
}

// Like UpdateFiring, uses the current weapon unchecked; Update calls both only with a weapon in
// hand.
void Player::UpdateWeaponCoolDown() {
    _currentWeapon->UpdateCoolDown();
    if (_hud) _hud->RefreshFireCoolDown(_currentWeapon->coolDownVisible, _currentWeapon->CoolDownRatio());
}

void Player::UpdateFiring() {
    // IsCoolDown true means cooled down and ready, so a false value holds the shot back.
    if (!_fire || !_currentWeapon->IsCoolDown() || _currentWeapon->IsReloading()) return;
    if (_currentWeapon->needShakeWhenFire && playerCameraControl)
        playerCameraControl->ShakeCamera(_currentWeapon->shakeAmount);
    _currentWeapon->Fire(AimPoint());
}

// The crosshair and the aim point cast every frame: the service is looked up once.
Engine::PhysicsWorld* Player::World() const {
    // A failed lookup is not remembered: a null result is looked up again on the next call.
    if (!_world) _world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
    return _world;
}

Engine::Vector3 Player::AimPoint() const {
    Engine::Vector3 origin = GetCameraPosition();
    Engine::Vector3 forward = GetCameraForward();
    if (auto* world = World()) {
        // Triggers are ignored here, whereas the crosshair sweep includes them, so the two can
        // stop at different colliders.
        auto hit = world->Raycast(origin, forward, AimDistance, GameConfig::MASK_AIM(), Engine::QueryTriggers::Ignore);
        if (hit) return hit->point;
    }
    // With no hit or no physics the shot still gets a target, 10000 units straight ahead.
    return origin + forward * AimDistance;
}

// A true result with `enemy` left null means a parachute.
bool Player::CheckPointingAtEnemy(EnemyBase*& enemy) const {
    enemy = nullptr;
    auto* world = World();
    if (!world) return false;
    // The nearest collider that decides: cover (it hides what lies behind it), a parachute or a living enemy.
    // Dead enemies neither count nor block. Only the nearest such hit is sought, so the 10 km sweep stops
    // looking beyond it.
    static const Engine::ColliderPredicate decides = [](const Engine::Collider& collider) {
        const int layer = collider.layer();
        if (layer == GameConfig::LAYER_MOUNTING() || layer == GameConfig::LAYER_PARACHUTE()) return true;
        const EnemyBase* hit = EnemyOfCollider(collider);
        return hit && !hit->IsDead();
    };
    auto hit = world->SphereCast(GetCameraPosition(), CheckEnemyRadius, GetCameraForward(), AimDistance,
                                 GameConfig::MASK_CHECKPOINT_ENEMY(), Engine::QueryTriggers::Collide, decides);
    if (!hit) return false;
    // The sweep does not say why a collider was accepted, so its layer is read again to tell
    // cover, parachute and enemy apart.
    const int layer = hit->collider->layer();
    if (layer == GameConfig::LAYER_MOUNTING()) return false;
    if (layer != GameConfig::LAYER_PARACHUTE()) enemy = EnemyOfCollider(*hit->collider);
    return true;
}

}  // namespace Quellfort
