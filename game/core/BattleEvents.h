#pragma once
// What happens in a battle that the sound, the effects, the camera and the HUD show. The enemies, the player's
// weapons and the battle driver raise these events; the battle scene's builder wires them to their listeners, so
// no raiser names a listener. The battle scene has one, on the driver's object; Instance() is null when no
// battle scene is loaded.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Quellfort {

class BattleEvents : public Engine::Component {
public:
    static BattleEvents* Instance() { return _instance.Get(); }

    Engine::Event<Engine::Vector3, float> SmallExplosion;  // where, and the effect's scale
    Engine::Event<Engine::Vector3, float> BigExplosion;    // where, and the effect's scale
    Engine::Event<> EnemyHit;                              // a player's bullet hit an enemy
    Engine::Event<Engine::Vector3, int> DamageDealt;       // where, and the damage (shown when above 0)
    Engine::Event<> TroopshipWarning;
    Engine::Event<> AirAttackWarning;
    Engine::Event<> AirDropWarning;
    Engine::Event<> BattleStarting;  // a new battle begins: what the last one left on screen goes
    Engine::Event<> BattleWon;       // raised after the result dialog opens

    void Awake() override { _instance = this; }
    void OnDestroy() override {
        if (_instance.Get() == this) _instance.Reset();
    }

private:
    static inline Engine::Weak<BattleEvents> _instance;
};

}  // namespace Quellfort
