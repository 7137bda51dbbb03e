#pragma once
// Hit points with a dead flag and change events; the player's position and every enemy carry one.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Quellfort {

class Health : public Engine::Component {
public:
    static constexpr float CriticalHealthRatio = 0.3f;

    Engine::Event<> Changed;
    Engine::Event<> Damaged;
    Engine::Event<> Healed;

    float Hp() const { return _hp; }
    float TotalHp() const { return _totalHp; }
    bool Dead() const { return _dead; }
    // Hp / TotalHp clamped to [0, 1].
    float Ratio() const;
    bool IsCritical() const { return Ratio() <= CriticalHealthRatio; }

    void Init(float totalHp);
    // Takes the damage without looking at the dead flag (callers do); at 0.001 or less the health dies at 0.
    void Damage(float damageValue);
    void Heal(float healValue);
    void Rebirth();
    void SetHp(float hp) { _hp = hp; }

private:
    float _totalHp = 0;
    float _hp = 0;
    bool _dead = false;
};

}  // namespace Quellfort
