/*
 * Loads a truck with soldiers after initialisation, lets them out through a routine started on
 * arrival and, on death, reports those still aboard as killed, all through one shared count.
 */
#include "game/enemies/EnemyTruck.h"

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Explosion.h"

namespace Quellfort {

void EnemyTruck::AfterInit() { _surplusInnerEnemyCount = EnemyManager::GetSoliderCountInTruck(); }

void EnemyTruck::OnArrive() { StartRoutine(UnloadRoutine()); }

Engine::Routine EnemyTruck::UnloadRoutine() {
    while (_surplusInnerEnemyCount > 0) {
        // Looked up again for each soldier, so each appears where the spawn point is at that
        // moment.
        Engine::Transform& spawnPoint = innerEnemySpawnPoint ? *innerEnemySpawnPoint : transform();
        EnemyFactory* factory = EnemyFactory::Instance();
        if (!factory) {
            // Without a factory the soldiers stay aboard, so a later kill of the truck still counts them.
            Engine::Log::Error("EnemyTruck: no EnemyFactory to unload soldiers");
            co_return;
        }
        factory->SpawnEnemy(EnemyType::Soldier, spawnPoint.position(), spawnPoint.rotation());
        // Lowered before the wait, so a truck destroyed after three of eight have left counts
        // five.
        --_surplusInnerEnemyCount;
        co_await Engine::WaitSeconds{UnloadInterval};
    }
}

void EnemyTruck::OnDead() {
    EnemyGroundUnitBase::OnDead();
    if (_surplusInnerEnemyCount > 0) KillEnemy(EnemyType::Soldier, _surplusInnerEnemyCount);
    if (Explosion* explosion = GetComponent<Explosion>()) explosion->ExplodeBig(ExplosionScale);
}

}  // namespace Quellfort
