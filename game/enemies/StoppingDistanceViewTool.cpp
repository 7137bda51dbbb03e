/*
 * Adds two circles to the shared debug lines around one raised centre, reading the distances anew
 * on each call so that changed values show in the next drawing.
 */
#include "game/enemies/StoppingDistanceViewTool.h"

#include "engine/core/GameObject.h"
#include "engine/render/DebugLines.h"

namespace Quellfort {

void StoppingDistanceViewTool::OnDrawGizmos() const {
    if (circlePointCount < 0) return;
    Engine::Vector3 center = transform().position() + Engine::Vector3{0, yOffset, 0};
    Engine::DebugLines& lines = Engine::DebugLines::Get();
    lines.AddCircle(center, minDistance, RingColor, circlePointCount);
    lines.AddCircle(center, maxDistance, RingColor, circlePointCount);
}

}  // namespace Quellfort
