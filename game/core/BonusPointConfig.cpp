/*
 * Looks up the points for a kill and converts a point balance into earned ability points plus
 * progress to the next, keeping no state of its own.
 */
#include "game/core/BonusPointConfig.h"

namespace Quellfort {

int BonusPointConfig::GetEnemyBonusPoint(EnemyType enemyType) {
    switch (enemyType) {
        case EnemyType::Soldier: return SoldierBonusPoint;
        case EnemyType::Tank: return TankBonusPoint;
        case EnemyType::Helicopter: return HelicopterBonusPoint;
        case EnemyType::Plane: return PlaneBonusPoint;
        default: return 0;
    }
}

int BonusPointConfig::GetBonusAbilityPoint(int bonusPointBalance, float& growthRatio) {
    const auto& m = AbilityPointMilestones;
    const int last = static_cast<int>(m.size()) - 1;
    // Going down from the top, the first milestone not above the balance is the highest one
    // reached. A balance of 1000 stops at 659 (i = 1), returns 2 and sets the ratio to 341 / 762,
    // about 0.45.
    for (int i = last; i >= 0; --i) {
        if (bonusPointBalance < m[i]) continue;
        if (i == last) {
            growthRatio = 0.0f;
        } else {
            float progressed = static_cast<float>(bonusPointBalance - m[i]);
            float span = static_cast<float>(m[i + 1] - m[i]);
            growthRatio = progressed / span;
        }
        return i + 1;
    }
    // Below the first milestone progress counts from zero: 50 of 200 gives 0.25.
    growthRatio = static_cast<float>(bonusPointBalance) / static_cast<float>(m[0]);
    return 0;
}

}  // namespace Quellfort
