#pragma once
// What the player shows on the HUD, in the player's terms; the HUD's GameView implements it, so the player
// never names a HUD view.
namespace Quellfort {

class WeaponBase;

class IPlayerHud {
public:
    // Shows the weapon's ammo and reloading from now on.
    virtual void SubscribeWeapon(WeaponBase& weapon) = 0;
    // Shows or hides the auto-fire toggle (for the weapon in hand).
    virtual void ShowAutoFire(bool shown) = 0;
    // The missile button's cool-down, every frame.
    virtual void RefreshMissileButton(bool isCoolDown, float coolDownRatio) = 0;
    // The fire button's cool-down, every frame.
    virtual void RefreshFireCoolDown(bool visible, float coolDownRatio) = 0;

protected:
    ~IPlayerHud() = default;
};

}  // namespace Quellfort
