#pragma once
// Timed states of the player's position. The one kind is the shield: while it is active the position takes
// no damage.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {
class ParticleSystem;
}

namespace Quellfort {

enum class BuffType { Shield = 0 };

const char* BuffTypeName(BuffType type);

struct Buff {
    BuffType buffType = BuffType::Shield;
    bool timeLimited = false;
    float surplusTime = 0;
};

class PlayerBuffControl : public Engine::Component {
public:
    Engine::Event<> BuffChanged;
    // Plays while the shield lasts (optional): the glow around the position.
    Engine::ParticleSystem* shieldEffect = nullptr;

    // Replaces a buff of the same kind (its remaining time is lost).
    void AddBuff(const Buff& buff);
    void AddShieldBuff(float duration);
    bool HasBuff(BuffType buffType) const { return _buffDict.count(buffType) > 0; }
    // A copy: later changes of the buffs do not alter it.
    std::vector<Buff> GetBuffs() const;
    void Clear();

    // Counts time-limited buffs down in game time.
    void Update() override;

private:
    void CountDown();
    void ShowShield();  // the glow plays exactly while the shield lasts
    std::map<BuffType, Buff> _buffDict;
    std::vector<BuffType> _tmpNeedRemoveBuffTypes;
};

// The HUD icon of each buff kind.
class BuffConfig : public Engine::Component {
public:
    struct BuffInfo {
        std::string iconSprite;
    };

    std::string shieldIconSprite = "buff_shield";

    void Awake() override;
    // Throws "buffInfo not found, buffType:" followed by the kind's name for a kind without icon.
    const std::string& GetIconSprite(BuffType buffType) const;

private:
    void Add(BuffType buffType, const std::string& iconSprite);
    std::map<BuffType, BuffInfo> _buffInfoDict;
};

}  // namespace Quellfort
