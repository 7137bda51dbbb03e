/*
 * Registers one object per ability and answers questions about it by combining two sources: the
 * ability object supplies the identifier, maximum and value formula, while the user data service
 * reached through GameManager holds the level. No level is cached here, so a strengthened ability
 * counts from the next query on. The named accessors look their ability up by identifier, and the
 * ratio getters pass the result through GetAbilityValue.
 */
#include "game/progression/AbilityService.h"

#include <stdexcept>
#include <string>

#include "game/progression/Abilities.h"
#include "game/progression/GameManager.h"
#include "game/progression/UserDataService.h"

namespace Quellfort::Ability {

AbilityService::AbilityService(GameManager& gameManager) : _gameManager(gameManager) {
    // The full qualification is needed: inside this class the plain name finds the accessor method
    // of the same name, not the ability type. The order of these calls is the order
    // GetAllAbilities returns.
    AddAbility<Quellfort::Ability::AbilityGunFireRate>();
    AddAbility<Quellfort::Ability::AbilityGunPower>();
    AddAbility<Quellfort::Ability::AbilityGunAmmo>();
    AddAbility<Quellfort::Ability::AbilityCannonFireRate>();
    AddAbility<Quellfort::Ability::AbilityCannonPower>();
    AddAbility<Quellfort::Ability::AbilityCannonAmmo>();
    AddAbility<Quellfort::Ability::AbilityArmor>();
    AddAbility<Quellfort::Ability::AbilityReloading>();
    AddAbility<Quellfort::Ability::AbilityAntiaircraftMissile>();
}

AbilityService::~AbilityService() = default;

// The object is owned by _ownedAbilities, while the list and the map hold plain pointers to it.
// These stay valid when the vector grows, because only the unique_ptr moves, not the ability.
template <typename T>
void AbilityService::AddAbility() {
    auto ability = std::make_unique<T>();
    // emplace leaves an existing entry alone and reports false, so a repeated identifier ends
    // construction with an exception instead of replacing an ability.
    if (!_abilityDict.emplace(ability->ID(), ability.get()).second)
        throw std::logic_error("ability defined twice, abilityId:" + std::to_string(ability->ID()));
    _abilities.push_back(ability.get());
    // Must come last, since the move empties the local pointer that the lines above read.
    _ownedAbilities.push_back(std::move(ability));
}

// The reference points into this service's own objects, so it must not outlive the service.
const IAbility& AbilityService::GetAbility(int abilityId) const {
    auto it = _abilityDict.find(abilityId);
    if (it == _abilityDict.end())
        throw std::out_of_range("abitlity not found, abilityId:" + std::to_string(abilityId));
    return *it->second;
}

const IAbility& AbilityService::AbilityGunFireRate() const { return GetAbility(AbilityID::GunFireRate); }
const IAbility& AbilityService::AbilityGunPower() const { return GetAbility(AbilityID::GunPower); }
const IAbility& AbilityService::AbilityGunAmmo() const { return GetAbility(AbilityID::GunAmmo); }
const IAbility& AbilityService::AbilityCannonFireRate() const { return GetAbility(AbilityID::CannonFireRate); }
const IAbility& AbilityService::AbilityCannonPower() const { return GetAbility(AbilityID::CannonPower); }
const IAbility& AbilityService::AbilityCannonAmmo() const { return GetAbility(AbilityID::CannonAmmo); }
const IAbility& AbilityService::AbilityArmor() const { return GetAbility(AbilityID::Armor); }
const IAbility& AbilityService::AbilityReloading() const { return GetAbility(AbilityID::Reloading); }
const IAbility& AbilityService::AbilityAntiaircraftMissile() const {
    return GetAbility(AbilityID::AntiaircraftMissile);
}

int AbilityService::GetAbilityLevel(const IAbility& ability) const {
    return _gameManager.UserDataService().GetAbilityLevel(ability.ID());
}

// Writes the level without a range check; Strengthen tests the maximum before calling it.
void AbilityService::SetAbilityLevel(const IAbility& ability, int level) {
    _gameManager.UserDataService().SetAbilityLevel(ability.ID(), level);
}

// With a maximum of 25, level 24 is stored as 25 and gives true; at 25 nothing is written.
bool AbilityService::Strengthen(const IAbility& ability) {
    const int level = GetAbilityLevel(ability);
    if (level >= ability.MaxLv()) return false;
    SetAbilityLevel(ability, level + 1);
    return true;
}

int AbilityService::GetUsedAbilityPoint() const { return _gameManager.UserDataService().SumAbilityLevels(); }

// Level 5 gives 5 × 0.04, about 0.2, which the caller applies as a factor or divisor of 1.2.
float AbilityService::GetAbilityValue(const IAbility& ability) const {
    return ability.GetValue(GetAbilityLevel(ability));
}

float AbilityService::GetGunFireRateSpeedUpRatio() const { return GetAbilityValue(AbilityGunFireRate()); }
float AbilityService::GetGunPowerUpRatio() const { return GetAbilityValue(AbilityGunPower()); }
float AbilityService::GetGunAmmoIncrementRatio() const { return GetAbilityValue(AbilityGunAmmo()); }
float AbilityService::GetCannonFireRateSpeedUpRatio() const { return GetAbilityValue(AbilityCannonFireRate()); }
float AbilityService::GetCannonPowerUpRatio() const { return GetAbilityValue(AbilityCannonPower()); }
float AbilityService::GetCannonAmmoIncrementRatio() const { return GetAbilityValue(AbilityCannonAmmo()); }
float AbilityService::GetArmorHpUpRatio() const { return GetAbilityValue(AbilityArmor()); }
float AbilityService::GetReloadingSpeedUpRatio() const { return GetAbilityValue(AbilityReloading()); }
float AbilityService::GetAntiaircraftMissilePrepareSpeedUpRatio() const {
    return GetAbilityValue(AbilityAntiaircraftMissile());
}

}  // namespace Quellfort::Ability
