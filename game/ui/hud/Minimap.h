#pragma once
// A north-up map centred on the player: one dot per enemy at its map position, and the player's marker turned
// to the turret's heading.
#include <cstdint>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/core/EnemyType.h"

namespace Engine {
class GameObject;
class Transform;
class RectTransform;
}  // namespace Engine

namespace Quellfort {

// One enemy's dot; its look tells the kind at a glance: red dots for troops and vehicles on land, orange
// squares for ships, yellow arrowheads for aircraft.
class EnemyMinimapElement : public Engine::Component {
public:
    enum class Mark { Ground, Ship, Aircraft };
    static Mark MarkOf(EnemyType type);
    // The dot's image and size (the template's first image on the element).
    void Init(Engine::Transform* enemy);
    Mark mark() const { return _mark; }

private:
    Mark _mark = Mark::Ground;
};

class Minimap : public Engine::Component {
public:
    Engine::Transform* myself = nullptr;
    Engine::TemplateOf<EnemyMinimapElement> enemyMinimapElementPrefab;
    Engine::Transform* minimapElementParent = nullptr;
    float realMapWidth = 500;

    void AddEnemy(Engine::Transform* enemy);
    void RemoveEnemy(Engine::Transform* enemy);
    void ClearEnemies();

    // The enemy's dot; null when the enemy has none.
    EnemyMinimapElement* EnemyElement(Engine::Transform* enemy) const;
    size_t EnemyCount() const { return _enemyDict.size(); }
    float MinimapScale() const { return _minimapScale; }

    // Turns the marker to the body's heading and places the dots around `playerPosition` (LateUpdate passes
    // the player's).
    void Refresh(Engine::Quaternion bodyLocalRotation, Engine::Vector3 playerPosition);

    void Awake() override;
    // Refreshes for the player in drawn frames (Runtime::framesDrawn).
    void LateUpdate() override;

private:
    // Drops the dots whose enemy was destroyed without its fade-away.
    void DropLostDots();
    Engine::RectTransform* _minimapRectTransform = nullptr;
    float _minimapWidth = 0;
    float _minimapScale = 0;
    struct Entry {
        EnemyMinimapElement* element = nullptr;
        Engine::Weak<Engine::GameObject> enemyObject;  // empty once the enemy is destroyed
    };
    std::map<std::uint64_t, Entry> _enemyDict;  // by the enemy object's id
};

}  // namespace Quellfort
