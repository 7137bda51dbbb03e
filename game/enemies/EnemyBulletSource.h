#pragma once
// Where the enemies' projectiles come from. The bullet factory (in the player's folder, beside the player's own
// projectiles) registers itself while it lives; without one the enemies fire nothing.
#include "engine/math/Vector.h"

namespace Quellfort {

class EnemyBulletSource {
public:
    enum class Kind { Gun, Tank };

    // The scene's source; null when there is none.
    static EnemyBulletSource* Current() { return _current; }

    // Fires a projectile of the kind from `origin` at `velocity`, carrying `damage`.
    virtual void FireEnemyBullet(Kind kind, Engine::Vector3 origin, Engine::Vector3 velocity, float damage) = 0;

protected:
    ~EnemyBulletSource() = default;
    void RegisterBulletSource() { _current = this; }
    void UnregisterBulletSource() {
        if (_current == this) _current = nullptr;
    }

private:
    static inline EnemyBulletSource* _current = nullptr;
};

}  // namespace Quellfort
