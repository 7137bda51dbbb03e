#pragma once
// Identifiers of the nine abilities. They are also the keys of the stored ability levels, so they never change.

namespace Quellfort::Ability {

struct AbilityID {
    static constexpr int GunFireRate = 100;
    static constexpr int GunPower = 101;
    static constexpr int GunAmmo = 102;
    static constexpr int CannonFireRate = 200;
    static constexpr int CannonPower = 201;
    static constexpr int CannonAmmo = 202;
    static constexpr int Armor = 300;
    static constexpr int Reloading = 400;
    static constexpr int AntiaircraftMissile = 500;
};

}  // namespace Quellfort::Ability
