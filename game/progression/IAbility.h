#pragma once
// An ability the player raises with ability points: identity, display texts, level limit, and the value and
// effect text of a level.
#include <string>

namespace Quellfort::Ability {

class IAbility {
public:
    virtual ~IAbility() = default;

    virtual int ID() const = 0;
    virtual const std::string& Name() const = 0;
    virtual int MaxLv() const = 0;
    virtual std::string Desc() const = 0;
    virtual float GetValue(int level) const = 0;
    virtual std::string GetLevelEffectInfo(int level) const = 0;
};

}  // namespace Quellfort::Ability
