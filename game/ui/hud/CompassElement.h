#pragma once
// The elements of the compass strip: a direction label or an enemy marker, each giving the world direction it
// stands for.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine

namespace Quellfort {

class CompassElementBase : public Engine::Component {
public:
    virtual Engine::Vector3 GetDirection() const = 0;
    // Shows the element's object; alpha is the opacity the compass suggests (labels fade towards the edges).
    virtual void Show(float alpha);
    void Hide();
    float alpha() const { return _alpha; }
    // The element's rectangle (added when it has none), remembered for the compass's placing every frame.
    Engine::RectTransform& rectTransform();

    // The compass's last angles for this element and what they were measured from: while the direction and
    // the camera's axes stay the same, so do the angles.
    struct Reading {
        bool valid = false;
        bool hasElevation = false;
        Engine::Vector3 direction;
        Engine::Vector3 horizontalAxis;
        Engine::Vector3 verticalAxis;
        // Behind the strip: certainly outside the visible half-angle `behindLimit`, so no angle was measured.
        bool behind = false;
        float behindLimit = 0;
        float horizontalAngle = 0;
        float elevationAngle = 0;
    };
    Reading& reading() { return _reading; }

protected:
    float _alpha = 1;

private:
    Reading _reading;
    Engine::Weak<Engine::RectTransform> _rect;
};

class DirectionCompassElement : public CompassElementBase {
public:
    Engine::Weak<Engine::Text> text;

    void Init(const std::string& name, Engine::Vector3 direction);
    Engine::Vector3 GetDirection() const override { return _direction; }
    void Show(float alpha) override;

private:
    Engine::Vector3 _direction;
};

class EnemyCompassElement : public CompassElementBase {
public:
    void Init(Engine::Transform* enemy);
    // From the player's camera to the enemy.
    Engine::Vector3 GetDirection() const override;
    // The camera position the direction is measured from (the compass sets it every frame).
    void SetViewPoint(Engine::Vector3 cameraPosition) { _viewPoint = cameraPosition; }
    Engine::Transform* enemy() const { return _enemy; }
    // False once the enemy's object has been destroyed.
    bool HasEnemy() const { return static_cast<bool>(_enemyObject); }

private:
    Engine::Transform* _enemy = nullptr;
    Engine::Weak<Engine::GameObject> _enemyObject;
    Engine::Vector3 _viewPoint;
};

}  // namespace Quellfort
