#pragma once
// The ring sector in front of the player's position from which every transport plane draws its drop position:
// `angleRange` degrees wide around the direction toward `directionPoint`, between `minRadius` and `maxRadius`
// metres from the tool. OnDrawGizmos draws the sector (and sample positions) into the engine's debug lines.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Quellfort {

class AirDropAreaTool : public Engine::Component {
public:
    static constexpr int lineCount = 36;  // line pieces of each drawn arc
    // Radius of the spheres drawn at sample positions, and how many are drawn.
    static constexpr float RandomPosSphereRadius = 5.0f;
    static constexpr int RandomPosSampleCount = 10;

    Engine::Transform* directionPoint = nullptr;
    float angleRange = 0;  // degrees, full opening
    float minRadius = 0;
    float maxRadius = 0;
    bool showRandomPos = false;

    // A uniform random point of the sector (angle drawn first, then radius), at the tool's height.
    Engine::Vector3 GetRandomAreaPosition() const;
    // circleCenter + (centerDirection × radius) turned about the vertical axis by `angle` degrees.
    static Engine::Vector3 GetPos(Engine::Vector3 circleCenter, Engine::Vector3 centerDirection, float radius,
                                  float angle);
    // An arc of lineCount pieces through lineCount + 1 points from −angleRange/2 to +angleRange/2.
    void DrawArc(Engine::Vector3 circleCenter, Engine::Vector3 centerDirection, float radius, float angleRange) const;
    // The sector's gizmo: the middle line, both arcs, both straight edges, and the sample spheres when set.
    void OnDrawGizmos() const;

    // Scene build check: throws std::logic_error naming what is wrong.
    void Validate() const;

private:
    Engine::Vector3 CenterDirection() const;
};

}  // namespace Quellfort
