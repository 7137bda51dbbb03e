#pragma once
// Knows the nine abilities, reads and raises their levels through the user data service (which saves at once),
// and gives each ability's value at its current level.
#include <map>
#include <memory>
#include <vector>

#include "game/progression/IAbility.h"

namespace Quellfort {
class GameManager;
}

namespace Quellfort::Ability {

class AbilityService {
public:
    explicit AbilityService(GameManager& gameManager);
    AbilityService(const AbilityService&) = delete;
    AbilityService& operator=(const AbilityService&) = delete;
    ~AbilityService();

    const IAbility& AbilityGunFireRate() const;
    const IAbility& AbilityGunPower() const;
    const IAbility& AbilityGunAmmo() const;
    const IAbility& AbilityCannonFireRate() const;
    const IAbility& AbilityCannonPower() const;
    const IAbility& AbilityCannonAmmo() const;
    const IAbility& AbilityArmor() const;
    const IAbility& AbilityReloading() const;
    const IAbility& AbilityAntiaircraftMissile() const;

    // Every ability, in the order the strengthening screens show them.
    const std::vector<const IAbility*>& GetAllAbilities() const { return _abilities; }
    // Throws std::out_of_range "abitlity not found, abilityId:<id>" for an unknown identifier.
    const IAbility& GetAbility(int abilityId) const;

    // The stored level, 0 when none; a stored level out of range is used as it is.
    int GetAbilityLevel(const IAbility& ability) const;
    // Raises the level by one and saves; false (and nothing changes) at or above the maximum level. Callers
    // check the spare ability points first.
    bool Strengthen(const IAbility& ability);
    // One point per level bought, over all abilities.
    int GetUsedAbilityPoint() const;

    float GetGunFireRateSpeedUpRatio() const;
    float GetGunPowerUpRatio() const;
    float GetGunAmmoIncrementRatio() const;
    float GetCannonFireRateSpeedUpRatio() const;
    float GetCannonPowerUpRatio() const;
    float GetCannonAmmoIncrementRatio() const;
    float GetArmorHpUpRatio() const;
    float GetReloadingSpeedUpRatio() const;
    float GetAntiaircraftMissilePrepareSpeedUpRatio() const;

private:
    template <typename T>
    void AddAbility();
    void SetAbilityLevel(const IAbility& ability, int level);
    float GetAbilityValue(const IAbility& ability) const;

    std::vector<std::unique_ptr<IAbility>> _ownedAbilities;
    std::vector<const IAbility*> _abilities;
    std::map<int, const IAbility*> _abilityDict;
    GameManager& _gameManager;
};

}  // namespace Quellfort::Ability
