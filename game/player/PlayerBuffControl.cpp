/*
 * Keeps at most one buff of each kind, counts the time-limited ones down and drops them when their
 * time is up. Adding, expiry and a clear that removes something raise BuffChanged; the countdown
 * itself does not, so a display of the time left has to poll GetBuffs. BuffConfig separately maps
 * buff kinds to icons and has to run Awake before its first lookup.
 */
#include "game/player/PlayerBuffControl.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace Quellfort {

const char* BuffTypeName(BuffType type) {
    switch (type) {
        case BuffType::Shield: return "Shield";
    }
    return "Unknown";
}

void PlayerBuffControl::AddBuff(const Buff& buff) {
    _buffDict[buff.buffType] = buff;
    BuffChanged.Raise();
}

void PlayerBuffControl::AddShieldBuff(float duration) { AddBuff({BuffType::Shield, true, duration}); }

std::vector<Buff> PlayerBuffControl::GetBuffs() const {
    std::vector<Buff> out;
    for (const auto& [type, buff] : _buffDict) out.push_back(buff);
    return out;
}

void PlayerBuffControl::Clear() {
    if (_buffDict.empty()) return;
    _buffDict.clear();
    BuffChanged.Raise();
}

void PlayerBuffControl::Update() {
    // Counting down first stops the glow in the same frame in which the shield expires.
    CountDown();
    ShowShield();
}

void PlayerBuffControl::ShowShield() {
    if (!shieldEffect) return;
    const bool shielded = HasBuff(BuffType::Shield);
    // The isPlaying tests make Play and Stop run only on a change instead of in each frame.
    if (shielded && !shieldEffect->isPlaying()) shieldEffect->Play();
    if (!shielded && shieldEffect->isPlaying()) shieldEffect->Stop();
}

void PlayerBuffControl::CountDown() {
    if (_buffDict.empty()) return;
    _tmpNeedRemoveBuffTypes.clear();
    for (auto& [type, buff] : _buffDict) {
        if (!buff.timeLimited) continue;
        buff.surplusTime -= Engine::Time::DeltaTime();
        if (buff.surplusTime <= 0) _tmpNeedRemoveBuffTypes.push_back(type);
    }
    if (_tmpNeedRemoveBuffTypes.empty()) return;
    // Erased after the loop, since erasing the current entry inside it would invalidate the loop's
    // iterator.
    for (BuffType type : _tmpNeedRemoveBuffTypes) _buffDict.erase(type);
    BuffChanged.Raise();
}

void BuffConfig::Awake() { Add(BuffType::Shield, shieldIconSprite); }

void BuffConfig::Add(BuffType buffType, const std::string& iconSprite) {
    // emplace keeps an existing entry and reports false, so a repeated registration throws instead
    // of replacing the icon.
    if (!_buffInfoDict.emplace(buffType, BuffInfo{iconSprite}).second)
        throw std::logic_error(std::string("buff icon registered twice, buffType:") + BuffTypeName(buffType));
}

const std::string& BuffConfig::GetIconSprite(BuffType buffType) const {
    auto it = _buffInfoDict.find(buffType);
    if (it == _buffInfoDict.end())
        throw std::out_of_range(std::string("buffInfo not found, buffType:") + BuffTypeName(buffType));
    return it->second.iconSprite;
}

}  // namespace Quellfort
