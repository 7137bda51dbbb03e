#pragma once
// The common part of every ability: identifier and name, 25 levels, 4 percent per level.
#include <string>
#include <string_view>
#include <utility>

#include "game/progression/IAbility.h"

namespace Quellfort::Ability {

// `format` with every "{0}" replaced by value × 100 as the player reads it: at most 7 significant digits, so
// that 0.19999999 (level 5 in single precision) shows as "20".
std::string FormatAbilityEffect(std::string_view format, float value);

// TAbility is the concrete ability; the base keeps one instantiation per ability without using it otherwise.
template <typename TAbility>
class AbilityBase : public IAbility {
public:
    int ID() const override { return _id; }
    const std::string& Name() const override { return _name; }
    int MaxLv() const override { return 25; }
    // level × 0.04 in single precision: 0 at level 0, 1 at level 25; stored levels out of range are not clamped.
    float GetValue(int level) const override { return static_cast<float>(level) * 0.04f; }

protected:
    AbilityBase(int id, std::string name) : _id(id), _name(std::move(name)) {}

    // The effect text of a level from a format whose "{0}" marks the percentage.
    std::string EffectText(std::string_view format, int level) const {
        return FormatAbilityEffect(format, GetValue(level));
    }

private:
    const int _id;
    const std::string _name;
};

}  // namespace Quellfort::Ability
