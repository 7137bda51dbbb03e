/*
 * Builds the level, effect and message texts for both screens from an ability, a level or a point
 * count; nothing here keeps state.
 */
#include "game/menu/abilities/AbilityTexts.h"

namespace Quellfort::Menu {

std::string AbilityLevelText(int abilityLevel) {
    if (abilityLevel <= 0) return {};
    return std::to_string(abilityLevel) + "阶";
}

std::string AbilityEffectLines(const Ability::IAbility& ability, int abilityLevel) {
    std::string desc;
    if (abilityLevel > 0) desc = CurrentLevelPrefix + ability.GetLevelEffectInfo(abilityLevel);
    // At level 0 of 5 only the next line appears, with the effect of level 1; at level 5 only the
    // current one, so level 6 is not asked for.
    if (abilityLevel < ability.MaxLv()) {
        if (!desc.empty()) desc += "\n";
        desc += NextLevelPrefix + ability.GetLevelEffectInfo(abilityLevel + 1);
    }
    return desc;
}

std::string AbilityDetailText(const Ability::IAbility& ability, int abilityLevel) {
    std::string text = "强化等级:" + std::to_string(abilityLevel);
    // Starting with a std::string is needed: two plain character pointers cannot be added.
    if (abilityLevel > 0) text += std::string("\n") + CurrentLevelPrefix + ability.GetLevelEffectInfo(abilityLevel);
    if (abilityLevel < ability.MaxLv())
        text += std::string("\n") + NextLevelPrefix + ability.GetLevelEffectInfo(abilityLevel + 1);
    return text;
}

std::string AdRewardPointText(int points) { return "感谢支持，获得能力点数:" + std::to_string(points); }

std::string StrengthenDoneText(const Ability::IAbility& ability) { return ability.Name() + "强化完成"; }

}  // namespace Quellfort::Menu
