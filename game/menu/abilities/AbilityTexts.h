#pragma once
// The texts both ability strengthening screens show for a level.
#include <string>

#include "game/progression/IAbility.h"

namespace Quellfort::Menu {

inline constexpr const char* MaxLevelPrompt = "已达最高级";
inline constexpr const char* NoSurplusPointPrompt = "无剩余能力点数";
inline constexpr const char* CurrentLevelPrefix = "当前等级:";
inline constexpr const char* NextLevelPrefix = "下一等级:";

// Empty for level 0 or below, else the level followed by "阶" ("3阶").
std::string AbilityLevelText(int abilityLevel);

// The pop-up row's effect lines: "当前等级:…" when the level is above 0, then (on its own line) "下一等级:…"
// while the ability can still be raised.
std::string AbilityEffectLines(const Ability::IAbility& ability, int abilityLevel);

// The detail panel's text: "强化等级:<level>", then the current and the next level's effect on lines of their own
// where they exist.
std::string AbilityDetailText(const Ability::IAbility& ability, int abilityLevel);

// "感谢支持，获得能力点数:3"
std::string AdRewardPointText(int points);
// "<name>强化完成"
std::string StrengthenDoneText(const Ability::IAbility& ability);

}  // namespace Quellfort::Menu
