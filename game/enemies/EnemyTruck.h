#pragma once
// A truck: drives to its target and unloads eight soldiers, one per second; it never fires. Killed with
// soldiers aboard, it counts them as killed (the truck itself is not a counted enemy).
#include "game/enemies/EnemyGroundUnitBase.h"

namespace Engine {
class Transform;
}

namespace Quellfort {

class EnemyTruck : public EnemyGroundUnitBase {
public:
    EnemyTruck() : EnemyGroundUnitBase(true) {}

    // Where unloaded soldiers appear and which way they face.
    Engine::Transform* innerEnemySpawnPoint = nullptr;

    Quellfort::EnemyType EnemyType() const override { return EnemyType::Truck; }
    int SurplusInnerEnemyCount() const { return _surplusInnerEnemyCount; }

    static constexpr float ExplosionScale = 1.5f;
    static constexpr float UnloadInterval = 1.0f;

protected:
    void AfterInit() override;
    void OnArrive() override;
    void OnDead() override;

private:
    Engine::Routine UnloadRoutine();

    int _surplusInnerEnemyCount = 0;
};

}  // namespace Quellfort
