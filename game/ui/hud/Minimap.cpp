/*
 * Keeps one dot per tracked enemy and places it relative to the player. The dots live in
 * _enemyDict, keyed by the id of the enemy's object, and each entry also refers to that object so
 * a vanished enemy can be noticed. Awake must run first, as it fixes the scale and the parent that
 * later calls use. LateUpdate then places the dots, or merely prunes them when no frames are
 * drawn.
 */
#include "game/ui/hud/Minimap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneUtils.h"
#include "game/enemies/EnemyBase.h"
#include "game/player/Player.h"

namespace Quellfort {

void Minimap::Awake() {
    _minimapRectTransform = &Engine::RectTransform::Ensure(gameObject());
    _minimapWidth = _minimapRectTransform->size().x;
    // Map units per world unit: a 200 wide map showing 1000 world units gives 0.2, so an enemy 50
    // away sits 10 from the centre. The width is read only here, so a later resize does not change
    // the scale.
    _minimapScale = _minimapWidth / realMapWidth;
    if (!minimapElementParent) minimapElementParent = &transform();
    // Removes whatever already sits under the parent, so elements meant to stay must not be placed
    // there.
    Kiv::Utils::NodeUtils::ClearChildren(*minimapElementParent);
}

EnemyMinimapElement::Mark EnemyMinimapElement::MarkOf(EnemyType type) {
    switch (type) {
        case EnemyType::SoldierTroopship:
        case EnemyType::TankTroopship:
        case EnemyType::TruckTroopship: return Mark::Ship;
        case EnemyType::Helicopter:
        case EnemyType::Plane:
        case EnemyType::TransportPlane: return Mark::Aircraft;
        // A type not listed above, including one added later, gets the ground mark.
        default: return Mark::Ground;
    }
}

void EnemyMinimapElement::Init(Engine::Transform* enemy) {
    const EnemyBase* base = enemy ? enemy->gameObject().GetComponent<EnemyBase>() : nullptr;
    // A null enemy, or an object without EnemyBase, also counts as ground.
    _mark = base ? MarkOf(base->EnemyType()) : Mark::Ground;
    auto* image = gameObject().GetComponent<Engine::Image>();
    if (!image) return;
    struct Look {
        const char* sprite;
        Engine::Color color;
        float size;
    };
    // Indexed by the numeric value of Mark, so the rows must stay in that enum's order and a new
    // mark needs its own row.
    static constexpr Look looks[] = {{"minimap_enemy", {1, 0.25f, 0.2f, 1}, 10},
                                     {"minimap_ship", {1, 0.6f, 0.15f, 1}, 16},
                                     {"minimap_aircraft", {1, 0.92f, 0.2f, 1}, 16}};
    const Look& look = looks[static_cast<int>(_mark)];
    image->sprite = look.sprite;
    image->color = look.color;
    Engine::RectTransform::Ensure(gameObject()).sizeDelta = {look.size, look.size};
}

void Minimap::AddEnemy(Engine::Transform* enemy) {
    if (!enemy || !enemyMinimapElementPrefab) return;
    // A second add for the same enemy must stop here, or the new entry would replace the old one
    // and orphan its dot.
    if (EnemyElement(enemy)) return;
    auto& element = Kiv::Utils::NodeUtils::CreateUIElement(enemyMinimapElementPrefab, *minimapElementParent);
    element.Init(enemy);
    _enemyDict[enemy->gameObject().id()] = Entry{&element, &enemy->gameObject()};
}

void Minimap::RemoveEnemy(Engine::Transform* enemy) {
    if (!enemy) return;
    // The id is read through the transform, so the enemy must still exist. Those already destroyed
    // are dropped by DropLostDots or Refresh instead.
    auto found = _enemyDict.find(enemy->gameObject().id());
    if (found == _enemyDict.end()) return;
    // The dot is destroyed before the erase, because the entry holds the pointer to it.
    Engine::Destroy(&found->second.element->gameObject());
    _enemyDict.erase(found);
}

void Minimap::ClearEnemies() {
    for (auto& [enemy, entry] : _enemyDict) Engine::Destroy(&entry.element->gameObject());
    _enemyDict.clear();
}

EnemyMinimapElement* Minimap::EnemyElement(Engine::Transform* enemy) const {
    if (!enemy) return nullptr;
    auto found = _enemyDict.find(enemy->gameObject().id());
    return found == _enemyDict.end() ? nullptr : found->second.element;
}

void Minimap::LateUpdate() {
    const Player* player = Player::Instance();
    if (!player) return;
    // Nobody sees the map while no frames are drawn: only dots of enemies gone are dropped then, and the first
    // drawn frame places everything.
    if (!Engine::Runtime::Current().framesDrawn()) {
        DropLostDots();
        return;
    }
    Refresh(player->GetBodyLocalRotation(), player->transform().position());
}

void Minimap::DropLostDots() {
    // Erasing invalidates the iterator, so the loop continues from the one erase returns and
    // advances by hand otherwise.
    for (auto it = _enemyDict.begin(); it != _enemyDict.end();) {
        if (it->second.enemyObject) {
            ++it;
            continue;
        }
        Engine::Destroy(&it->second.element->gameObject());
        it = _enemyDict.erase(it);
    }
}

void Minimap::Refresh(Engine::Quaternion bodyLocalRotation, Engine::Vector3 playerPosition) {
    float yaw = bodyLocalRotation.EulerAngles().y;  // already 0..360
    // Only the player's own marker turns. The map keeps world axes, x to the right and z up, so
    // the dots need no rotation.
    if (myself) myself->SetLocalRotation(Engine::Quaternion::AngleAxis(-yaw, Engine::Vector3::forward()));
    for (auto it = _enemyDict.begin(); it != _enemyDict.end();) {
        if (!it->second.enemyObject) {
            // An enemy destroyed without its fade-away: drop its dot.
            Engine::Destroy(&it->second.element->gameObject());
            it = _enemyDict.erase(it);
            continue;
        }
        Engine::Vector3 enemy = it->second.enemyObject->transform().position();
        // Height is ignored: a player at (100, 0, 100) and an enemy at (150, 30, 80) with scale
        // 0.2 put the dot at (10, -4).
        it->second.element->transform().SetLocalPosition(
            {(enemy.x - playerPosition.x) * _minimapScale, (enemy.z - playerPosition.z) * _minimapScale, 0});
        ++it;
    }
}

}  // namespace Quellfort
