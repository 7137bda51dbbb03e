/*
 * Tracks hit points and a dead flag, storing the new values before raising events so that handlers
 * read the final state. SetHp bypasses both the flag and the events.
 */
#include "game/enemies/Health.h"

#include <algorithm>

namespace Quellfort {

float Health::Ratio() const {
    // Before Init the total is 0, and this test avoids dividing by it.
    if (_totalHp <= 0) return 0;
    return std::clamp(_hp / _totalHp, 0.0f, 1.0f);
}

void Health::Init(float totalHp) {
    _totalHp = totalHp;
    _hp = totalHp;
    _dead = totalHp <= 0;
    Changed.Raise();
}

void Health::Damage(float damageValue) {
    float hp = _hp - damageValue;
    if (hp <= 0.001f) {
        _dead = true;
        hp = 0;
    }
    _hp = hp;
    Damaged.Raise();
    Changed.Raise();
}

void Health::Heal(float healValue) {
    // The dead flag stays as it is: healing does not revive, only Rebirth or Init with a positive
    // total clears it.
    _hp = std::min(_totalHp, _hp + healValue);
    Healed.Raise();
    Changed.Raise();
}

void Health::Rebirth() {
    _dead = false;
    _hp = _totalHp;
    Healed.Raise();
    Changed.Raise();
}

}  // namespace Quellfort
