#pragma once
// The player's fixed defence position: turns the drag input into the body's rotation (the camera is a child of
// the body), keeps the machine gun and the cannon of which one is active, fires the active weapon at the point
// under the crosshair, launches anti-aircraft missiles, reports whether the crosshair is on a living enemy,
// applies the ability bonuses and takes the damage of enemy bullets. One per battle scene.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/core/PlayerPresence.h"
#include "game/player/IPlayerHud.h"
#include "game/player/WeaponType.h"

namespace Engine {
class Camera;
class GameObject;
class PhysicsWorld;
}  // namespace Engine

namespace Quellfort {

class AntiaircraftMissileLauncher;
class Cannon;
class EnemyBase;
class Gun;
class Health;
class PlayerBuffControl;
class PlayerCameraControl;
class WeaponBase;

class Player : public Engine::Component, public PlayerPresence {
public:
    static constexpr float MinEulerAngleX = -60;  // lowest pitch (negative pitch looks up)
    static constexpr float MaxEulerAngleX = 36;   // highest pitch (looks down)
    static constexpr float AimDistance = 10000;
    static constexpr float CheckEnemyRadius = 3;
    static constexpr float BodyFollowSpeed = 10;      // of the body's rotation toward the target, per second
    static constexpr float TelescopeAimSlowDown = 3;  // drag is divided by this while the telescope is on
    static constexpr float MissileLaunchShake = 0.6f;
    static constexpr std::array<Quellfort::WeaponType, 2> WEAPON_TYPES{Quellfort::WeaponType::Gun,
                                                                       Quellfort::WeaponType::Cannon};

    // The player of the battle scene; null when none.
    static Player* Instance() { return _instance; }

    Engine::Weak<Engine::GameObject> body;  // the rotating turret body; the camera hangs under it
    Engine::Weak<Engine::Camera> mainCamera;
    Engine::Weak<Gun> gun;
    Engine::Weak<Cannon> cannon;
    Engine::Weak<AntiaircraftMissileLauncher> rocketLauncher;  // kept for the scene; nothing reads it
    Engine::Weak<AntiaircraftMissileLauncher> antiaircraftMissileLauncher;
    Engine::Weak<Quellfort::Health> health;
    float baseTotalHp = 500;
    Engine::Weak<PlayerCameraControl> playerCameraControl;
    float mouseControlEulerAngleXSpeed = -60;  // degrees of pitch per unit of vertical drag
    float mouseControlEulerAngleYSpeed = 90;   // degrees of yaw per unit of horizontal drag
    float pcMouseSpeedValueMultiplier = 1;     // nothing reads it
    float phoneTouchSpeedValueMultiplier = 1;  // applied to the drag offset
    Engine::Weak<PlayerBuffControl> playerBuffControl;

    // Raised after the player switched weapons by input.
    Engine::Event<> WeaponSwitched;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Once per scene, before the first stage: ability bonuses, HUD subscriptions, the gun active, the launcher
    // preparing. `hud` may be null (no HUD).
    void Init(IPlayerHud* hud);
    // At every stage attempt: full hit points (armour bonus), weapons full and cooled down, buffs removed.
    void ResetPlayer();
    // Damage from enemy bullets; ignored while the shield is up.
    void Damage(float damageValue);
    // Makes the next weapon of WEAPON_TYPES active (does not raise WeaponSwitched).
    void SwitchWeapon();

    Engine::Vector3 GetCameraPosition() const;
    // Where the enemies and the sounds find the player.
    Engine::Vector3 Position() const override;
    Engine::Vector3 CameraPosition() const override { return GetCameraPosition(); }
    std::optional<Engine::Vector3> CameraRight() const override;
    Engine::Vector3 GetCameraForward() const;
    Engine::Quaternion GetBodyLocalRotation() const;

    bool IsPointingAtEnemy() const { return _isPointingAtEnemy; }
    Quellfort::WeaponType WeaponType() const { return _weaponType; }
    bool IsReloading() const;
    WeaponBase* CurrentWeapon() const { return _currentWeapon; }
    float BodyEulerAngleX() const { return _bodyEulerAngleX; }
    float BodyEulerAngleY() const { return _bodyEulerAngleY; }

    // The crosshair test: a radius-3 sweep along the camera's forward axis; cover in front hides enemies,
    // dead enemies neither count nor block, a parachute counts.
    bool CheckPointingAtEnemy(EnemyBase*& enemy) const;

private:
    void UseWeapon(Quellfort::WeaponType weaponType);
    void UpdateAiming(float dt, bool telescope);
    void UpdateMissile();
    void UpdateWeaponCoolDown();
    void UpdateFiring();
    Engine::Vector3 AimPoint() const;
    void SubscribeHud(WeaponBase& weapon);
    Engine::PhysicsWorld* World() const;

    static Player* _instance;

    float _bodyEulerAngleX = 0;
    float _bodyEulerAngleY = 0;
    bool _fire = false;
    WeaponBase* _currentWeapon = nullptr;
    bool _isPointingAtEnemy = false;
    Quellfort::WeaponType _weaponType = Quellfort::WeaponType::Gun;
    IPlayerHud* _hud = nullptr;
    mutable Engine::PhysicsWorld* _world = nullptr;  // the runtime's physics, looked up once it is there
};

}  // namespace Quellfort
