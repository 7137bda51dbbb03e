#pragma once
// The nine abilities. Each adds 4 percent per level to one property of the defence position.
#include <string>

#include "game/progression/AbilityBase.h"
#include "game/progression/AbilityID.h"

namespace Quellfort::Ability {

// Machine-gun cool-down divided by 1 + value.
class AbilityGunFireRate : public AbilityBase<AbilityGunFireRate> {
public:
    AbilityGunFireRate() : AbilityBase(AbilityID::GunFireRate, "机枪射速") {}
    std::string Desc() const override { return "提升机枪射速"; }
    std::string GetLevelEffectInfo(int level) const override { return EffectText("机枪射速提升{0}%", level); }
};

// Machine-gun bullet damage times 1 + value.
class AbilityGunPower : public AbilityBase<AbilityGunPower> {
public:
    AbilityGunPower() : AbilityBase(AbilityID::GunPower, "机枪威力") {}
    std::string Desc() const override { return "提升机枪伤害值"; }
    std::string GetLevelEffectInfo(int level) const override { return EffectText("机枪伤害值提升{0}%", level); }
};

// Machine-gun magazine times 1 + value.
class AbilityGunAmmo : public AbilityBase<AbilityGunAmmo> {
public:
    AbilityGunAmmo() : AbilityBase(AbilityID::GunAmmo, "机枪弹药") {}
    std::string Desc() const override { return "提升机枪弹药量"; }
    std::string GetLevelEffectInfo(int level) const override { return EffectText("机枪弹药量提升{0}%", level); }
};

// Cannon cool-down divided by 1 + value.
class AbilityCannonFireRate : public AbilityBase<AbilityCannonFireRate> {
public:
    AbilityCannonFireRate() : AbilityBase(AbilityID::CannonFireRate, "大炮射速") {}
    std::string Desc() const override { return "提升大炮射速(缩减装填时间)"; }
    std::string GetLevelEffectInfo(int level) const override { return EffectText("大炮射速提升{0}%", level); }
};

// Cannon damage times 1 + value, blast radius times its square root.
class AbilityCannonPower : public AbilityBase<AbilityCannonPower> {
public:
    AbilityCannonPower() : AbilityBase(AbilityID::CannonPower, "大炮威力") {}
    std::string Desc() const override { return "提升大炮伤害值和爆炸范围"; }
    std::string GetLevelEffectInfo(int level) const override {
        return EffectText("大炮伤害值提升{0}% 爆炸范围提升{0}%", level);
    }
};

// Cannon magazine times 1 + value.
class AbilityCannonAmmo : public AbilityBase<AbilityCannonAmmo> {
public:
    AbilityCannonAmmo() : AbilityBase(AbilityID::CannonAmmo, "大炮弹药") {}
    std::string Desc() const override { return "提升大炮弹药数量"; }
    std::string GetLevelEffectInfo(int level) const override { return EffectText("大炮弹药提升{0}%", level); }
};

// Total hit points times 1 + value.
class AbilityArmor : public AbilityBase<AbilityArmor> {
public:
    AbilityArmor() : AbilityBase(AbilityID::Armor, "装甲") {}
    std::string Desc() const override { return "增加血量"; }
    std::string GetLevelEffectInfo(int level) const override { return EffectText("总血量提升{0}%", level); }
};

// Reload time of both weapons divided by 1 + value.
class AbilityReloading : public AbilityBase<AbilityReloading> {
public:
    AbilityReloading() : AbilityBase(AbilityID::Reloading, "换弹熟练度") {}
    std::string Desc() const override { return "提升换弹速度"; }
    std::string GetLevelEffectInfo(int level) const override { return EffectText("机枪大炮换弹速度提升{0}%", level); }
};

// Missile preparation time divided by 1 + value.
class AbilityAntiaircraftMissile : public AbilityBase<AbilityAntiaircraftMissile> {
public:
    AbilityAntiaircraftMissile() : AbilityBase(AbilityID::AntiaircraftMissile, "防空导弹") {}
    std::string Desc() const override { return "缩减防空导弹准备时间"; }
    std::string GetLevelEffectInfo(int level) const override { return EffectText("防空导弹准备时间缩短{0}%", level); }
};

}  // namespace Quellfort::Ability
