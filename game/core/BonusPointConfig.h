#pragma once
// What a kill is worth in bonus points, and how the growing bonus-point balance turns into ability points at
// 70 fixed milestones.
#include <array>

#include "game/core/EnemyType.h"

namespace Quellfort {

class BonusPointConfig {
public:
    BonusPointConfig() = delete;

    static constexpr int SoldierBonusPoint = 10;
    static constexpr int TankBonusPoint = 30;
    static constexpr int HelicopterBonusPoint = 60;
    static constexpr int PlaneBonusPoint = 100;

    // The n-th value (1-based) is the balance at which the n-th ability point is earned; strictly ascending.
    static constexpr std::array<int, 70> AbilityPointMilestones = {
        200,    659,    1421,   2511,   3949,   5751,    7931,    10501,   13470,   16849,
        20646,  24870,  29528,  34626,  40172,  46172,   52632,   59556,   66952,   74823,
        83174,  92011,  101338, 111159, 121478, 132300,  143629,  155468,  167821,  180692,
        194083, 208000, 222445, 237420, 252931, 268978,  285567,  302699,  320377,  338605,
        357384, 376719, 396611, 417063, 438078, 459658,  481806,  504525,  527815,  551681,
        576124, 601147, 626751, 652940, 679714, 707077,  735031,  763577,  792718,  822456,
        852792, 883729, 915269, 947414, 980165, 1013524, 1047493, 1082075, 1117271, 1153082,
    };

    // Points for one kill of the kind; 0 for kinds that are not counted as enemies.
    static int GetEnemyBonusPoint(EnemyType enemyType);

    // The ability points the balance has earned. `growthRatio` receives how far the balance has got from the
    // last milestone reached toward the next one (single precision), 0 once every milestone is reached.
    static int GetBonusAbilityPoint(int bonusPointBalance, float& growthRatio);
};

}  // namespace Quellfort
