#pragma once
// Layout gizmo: two yellow horizontal rings around the tool, yOffset above it, showing where ground units stop
// around the player (inner and outer stopping distance).
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Quellfort {

class StoppingDistanceViewTool : public Engine::Component {
public:
    static constexpr Engine::Color RingColor{1, 235.0f / 255, 4.0f / 255, 1};

    float minDistance = 0;
    float maxDistance = 0;
    float yOffset = 0;
    int circlePointCount = 36;  // line pieces per ring; none drawn when negative

    void OnDrawGizmos() const;
};

}  // namespace Quellfort
