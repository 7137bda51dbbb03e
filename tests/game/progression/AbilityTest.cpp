// The nine abilities: definitions, values and effect texts per level, strengthening and the points in use.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/progression/AbilityID.h"
#include "game/progression/AbilityService.h"
#include "game/progression/UserDataService.h"
#include "tests/game/core/FreshGame.h"
#include "tests/game/progression/SaveFiles.h"

namespace Quellfort::Testing {
namespace {

using Ability::AbilityID;
using Ability::AbilityService;
using Ability::IAbility;

// Checks the ability definitions and how stored levels turn into ratios, effect texts and used
// points. The user data holds the levels; the ability service reads them from there, converts each
// to a ratio at 0.04 per level, and stores a raised level through Strengthen. Tests set levels
// either through the user data service or by planting an encrypted record on disk, and restart the
// game to see what was really stored.
class Abilities : public FreshGame {
protected:
    AbilityService& abilities() { return game().AbilityService(); }
    UserDataService& data() { return game().UserDataService(); }
};

TEST_F(Abilities, NineDefinitionsInScreenOrderWithTheirTexts) {
    const struct {
        int id;
        const char* name;
        const char* desc;
        const char* effectAtLevel1;
    } rows[] = {
        {AbilityID::GunFireRate, "机枪射速", "提升机枪射速", "机枪射速提升4%"},
        {AbilityID::GunPower, "机枪威力", "提升机枪伤害值", "机枪伤害值提升4%"},
        {AbilityID::GunAmmo, "机枪弹药", "提升机枪弹药量", "机枪弹药量提升4%"},
        {AbilityID::CannonFireRate, "大炮射速", "提升大炮射速(缩减装填时间)", "大炮射速提升4%"},
        {AbilityID::CannonPower, "大炮威力", "提升大炮伤害值和爆炸范围", "大炮伤害值提升4% 爆炸范围提升4%"},
        {AbilityID::CannonAmmo, "大炮弹药", "提升大炮弹药数量", "大炮弹药提升4%"},
        {AbilityID::Armor, "装甲", "增加血量", "总血量提升4%"},
        {AbilityID::Reloading, "换弹熟练度", "提升换弹速度", "机枪大炮换弹速度提升4%"},
        {AbilityID::AntiaircraftMissile, "防空导弹", "缩减防空导弹准备时间", "防空导弹准备时间缩短4%"},
    };
    const auto& all = abilities().GetAllAbilities();
    // Fatal on a mismatch, because the loop indexes rows by the position in the service's list.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        const IAbility& ability = *all[i];
        EXPECT_EQ(ability.ID(), rows[i].id);
        // Compares addresses: the lookup must return the very object in the list, not an equal
        // copy.
        EXPECT_EQ(&abilities().GetAbility(rows[i].id), &ability);
        EXPECT_EQ(ability.Name(), rows[i].name);
        EXPECT_EQ(ability.Desc(), rows[i].desc);
        EXPECT_EQ(ability.MaxLv(), 25);
        EXPECT_EQ(ability.GetLevelEffectInfo(1), rows[i].effectAtLevel1);
    }
    EXPECT_EQ(abilities().AbilityCannonPower().GetLevelEffectInfo(25), "大炮伤害值提升100% 爆炸范围提升100%");
    // 0.04 has no exact float and 23 * 0.04f falls slightly below 0.92, so a percentage cut to a
    // whole number could read 91.
    EXPECT_EQ(abilities().AbilityCannonPower().GetLevelEffectInfo(23), "大炮伤害值提升92% 爆炸范围提升92%");
}

TEST_F(Abilities, EveryLevelReadsAsAWholePercentage) {
    const IAbility& ability = abilities().AbilityGunFireRate();
    EXPECT_EQ(ability.GetValue(0), 0.0f);
    EXPECT_EQ(ability.GetValue(1), 0.04f);
    EXPECT_EQ(ability.GetValue(25), 1.0f);
    // Stored levels are not clamped, so values and texts go beyond the range as well.
    for (int level = -1; level <= 26; ++level) {
        SCOPED_TRACE(level);
        EXPECT_NEAR(ability.GetValue(level), level * 0.04, 1e-6);
        // The expected number is built in integers, so no float error can enter it: level -1 reads
        // -4% and level 26 reads 104%.
        EXPECT_EQ(ability.GetLevelEffectInfo(level), "机枪射速提升" + std::to_string(4 * level) + "%");
    }
}

TEST_F(Abilities, EachValueAccessorReadsItsOwnAbilityLevel) {
    using Accessor = float (AbilityService::*)() const;
    const struct {
        Accessor accessor;
        int id;
    } rows[] = {
        {&AbilityService::GetGunFireRateSpeedUpRatio, AbilityID::GunFireRate},
        {&AbilityService::GetGunPowerUpRatio, AbilityID::GunPower},
        {&AbilityService::GetGunAmmoIncrementRatio, AbilityID::GunAmmo},
        {&AbilityService::GetCannonFireRateSpeedUpRatio, AbilityID::CannonFireRate},
        {&AbilityService::GetCannonPowerUpRatio, AbilityID::CannonPower},
        {&AbilityService::GetCannonAmmoIncrementRatio, AbilityID::CannonAmmo},
        {&AbilityService::GetArmorHpUpRatio, AbilityID::Armor},
        {&AbilityService::GetReloadingSpeedUpRatio, AbilityID::Reloading},
        {&AbilityService::GetAntiaircraftMissilePrepareSpeedUpRatio, AbilityID::AntiaircraftMissile},
    };
    // With nothing stored, each accessor must give a ratio of 0.
    for (const auto& row : rows) EXPECT_EQ((abilities().*row.accessor)(), 0.0f) << row.id;
    EXPECT_EQ(abilities().GetUsedAbilityPoint(), 0);

    int level = 1;
    // Nine different levels, 1 to 9, so an accessor that read another ability's level would give a
    // wrong ratio; their sum, 45, is the number of points in use.
    for (const auto& row : rows) data().SetAbilityLevel(row.id, level++);
    level = 1;
    for (const auto& row : rows) EXPECT_EQ((abilities().*row.accessor)(), level++ * 0.04f) << row.id;
    EXPECT_EQ(abilities().GetUsedAbilityPoint(), 45);
}

TEST_F(Abilities, StrengthenRaisesOneLevelUpToTheMaximumAndSaves) {
    const IAbility& armor = abilities().AbilityArmor();
    data().SetAbilityLevel(AbilityID::Armor, 24);
    EXPECT_TRUE(abilities().Strengthen(armor));
    EXPECT_EQ(abilities().GetAbilityLevel(armor), 25);
    // RawBytes waits for the background write, so this copy holds level 25.
    const std::string saved = RawBytes(SaveFile());

    EXPECT_FALSE(abilities().Strengthen(armor));
    EXPECT_EQ(abilities().GetAbilityLevel(armor), 25);
    EXPECT_EQ(RawBytes(SaveFile()), saved);  // nothing stored
    // The ability is fetched again below because armor came from the service before the restart.
    AbilityService& restarted = Restart().AbilityService();
    EXPECT_EQ(restarted.GetAbilityLevel(restarted.AbilityArmor()), 25);
}

TEST_F(Abilities, StoredLevelsCountAsUsedPointsWithinTheirRange) {
    // Planted before the first use of the service, so that the 3 + 4 = 7 points come from the
    // file.
    PlantRecord(SaveFile(), R"({"abilityLevelDict":{"101":3,"202":4}})");
    EXPECT_EQ(abilities().GetUsedAbilityPoint(), 7);
    // A hand-edited record: levels beyond the last and below the first are brought back into 0..25.
    PlantRecord(SaveFile(), R"({"abilityLevelDict":{"500":30,"300":-2}})");
    AbilityService& restarted = Restart().AbilityService();
    // 30 counts as 25 and -2 as 0; the raw sum would be 28.
    EXPECT_EQ(restarted.GetUsedAbilityPoint(), 25);
    EXPECT_FLOAT_EQ(restarted.GetAntiaircraftMissilePrepareSpeedUpRatio(), 1.0f);
    EXPECT_FLOAT_EQ(restarted.GetArmorHpUpRatio(), 0.0f);
    EXPECT_FALSE(restarted.Strengthen(restarted.AbilityAntiaircraftMissile()));
    // Raising starts from the corrected 0, so the result is 1 and not -1.
    EXPECT_TRUE(restarted.Strengthen(restarted.AbilityArmor()));
    EXPECT_EQ(restarted.GetAbilityLevel(restarted.AbilityArmor()), 1);
}

TEST_F(Abilities, UnknownIdentifierRaisesTheNotFoundError) {
    for (int id : {0, 103, 999, -100}) {
        try {
            abilities().GetAbility(id);
            // Without this, a call that returns normally would pass unnoticed.
            ADD_FAILURE() << "no error for " << id;
        } catch (const std::out_of_range& e) {
            // The whole text is compared, so the id must be appended: 103 ends in "abilityId:103".
            EXPECT_EQ(std::string(e.what()), "abitlity not found, abilityId:" + std::to_string(id));
        }
    }
}

}  // namespace
}  // namespace Quellfort::Testing
