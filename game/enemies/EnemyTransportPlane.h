#pragma once
// A transport plane: flies straight at flight height over its drop position, then warns the player and drops
// its ten paratroopers 0.1 s apart from the drop points in turn, flies on and disappears once it is 1500 m
// (horizontally) past the drop position. It never fires. Killed with paratroopers aboard, it counts them as
// soldier kills; the plane itself is not a counted enemy.
#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/enemies/EnemyAirUnitBase.h"

namespace Quellfort {

class EnemyTransportPlane : public EnemyAirUnitBase {
public:
    static constexpr float DropInterval = 0.1f;        // seconds between two paratroopers
    static constexpr float DepartureDistance = 1500;   // horizontal metres from the drop position
    static constexpr float DepartureCheckInterval = 1;  // seconds
    static constexpr float MinStartDistance = 300;     // the start lies this far from the drop position
    static constexpr float MaxStartDistance = 400;
    static constexpr float DeathExplosionScale = 3;

    float moveSpeed = 100;
    Engine::Transform* innerEnemyAirDropPoint = nullptr;  // kept for the scene; no operation reads it
    std::vector<Engine::Transform*> innerEnemyAirDropPoints;
    std::vector<Engine::Transform*> propellers;
    float propellerRotateSpeed = 1080;

    Quellfort::EnemyType EnemyType() const override { return EnemyType::TransportPlane; }

    // Sets the hit points and the load, places the plane 300–400 m from the drop position at its height facing
    // it, sets the propellers spinning and starts the flight. Throws std::logic_error without drop points.
    void Init(Engine::Vector3 planeAirDropPosition, float hp);

    int SurplusInnerEnemyCount() const { return _surplusInnerEnemyCount; }
    Engine::Vector3 PlaneAirDropPosition() const { return _planeAirDropPosition; }
    Engine::Vector3 OriginalDirection() const { return _originalDirection; }

    // Scene build check of a template instance: throws std::logic_error when it has no drop point.
    void Validate() const;

protected:
    void OnDead() override;

private:
    Engine::Routine TransportRoutine();
    void DropOne();
    float HorizontalDistanceToDropPosition() const;

    int _surplusInnerEnemyCount = 0;
    Engine::Vector3 _planeAirDropPosition;
    Engine::Vector3 _originalDirection;
    int _dropPointIndex = 0;
};

}  // namespace Quellfort
