#pragma once
// What one kind of troopship carries and how it unloads.
#include "game/core/EnemyType.h"

namespace Quellfort {

struct TroopshipInfo {
    EnemyType enemyType = EnemyType::SoldierTroopship;  // the troopship's own kind
    EnemyType innerEnemyType = EnemyType::Soldier;      // the kind of unit it carries
    int innerEnemyCount = 0;                            // how many units it carries
    float innerEnemySpawnInterval = 1;                  // seconds of pause after each unloaded unit
    float explosionScale = 1;                           // scale of its explosion when destroyed
};

}  // namespace Quellfort
