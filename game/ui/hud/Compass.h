#pragma once
// The compass strip: the eight direction labels and one marker per enemy, placed late in every frame at the
// horizontal angle between the camera's view and their direction (markers also by the enemy's elevation).
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Vector.h"
#include "engine/ui/Rect.h"
#include "game/ui/hud/CompassElement.h"

namespace Engine {
class Transform;
class RectTransform;
}  // namespace Engine

namespace Quellfort {

class CompassElementBase;
class DirectionCompassElement;
class EnemyCompassElement;

class Compass : public Engine::Component {
public:
    Engine::TemplateOf<DirectionCompassElement> directionCompassElementPrefab;
    Engine::TemplateOf<EnemyCompassElement> enemyCompassElementPrefab;
    Engine::Transform* compassElementParent = nullptr;
    float visibilityAngle = 180;

    void AddEnemy(Engine::Transform* enemy);
    void RemoveEnemy(Engine::Transform* enemy);
    void ClearEnemies();

    const std::vector<DirectionCompassElement*>& DirectionElements() const { return _directionCompassElements; }
    // The enemy's marker; null when the enemy has none.
    EnemyCompassElement* EnemyElement(Engine::Transform* enemy) const;
    size_t EnemyCount() const { return _enemyDict.size(); }

    // Builds the labels (the builder sets the fields before the object is activated).
    void Awake() override;
    // Places the elements for the player's camera in drawn frames (Runtime::framesDrawn).
    void LateUpdate() override;

    // Places every element for a camera at `cameraPosition` looking along `cameraForward` (LateUpdate passes the
    // player's camera).
    void Refresh(Engine::Vector3 cameraForward, Engine::Vector3 cameraPosition);

private:
    // The camera's forward axis projected on the horizontal plane and on the east-facing plane.
    struct ViewAxes {
        Engine::Vector3 horizontal;
        Engine::Vector3 vertical;
    };
    // What every element of one refresh is placed by: the view, the visible half-angle, the cosine below which a
    // direction certainly lies outside it (below -1 when nothing does), and the rectangle of the elements' parent.
    struct Layout {
        ViewAxes view;
        float halfAngle;
        float behindCosine;
        Engine::RectTransform* parent;
        Engine::Rect parentRect;
    };

    // Drops the markers whose enemy was destroyed without its fade-away.
    void DropLostMarkers();
    void Place(CompassElementBase& element, const Layout& layout, bool useHeight, bool useFading) const;
    static CompassElementBase::Reading& ReadingFor(CompassElementBase& element, Engine::Vector3 direction,
                                                   const Layout& layout);

    Engine::RectTransform* _compassRectTransform = nullptr;
    float _compassWidth = 0;
    float _compassHeight = 0;
    std::vector<DirectionCompassElement*> _directionCompassElements;
    std::map<std::uint64_t, EnemyCompassElement*> _enemyDict;  // by the enemy object's id
};

}  // namespace Quellfort
