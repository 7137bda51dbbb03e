/*
 * Draws random points from a ring sector and shows that sector as debug lines. Both uses go
 * through CenterDirection for the middle line and GetPos for turning an angle and a radius into a
 * position, so the drawing matches the area that is drawn from. Validate checks the setup that
 * these calculations depend on.
 */
#include "game/enemies/AirDropAreaTool.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/render/DebugLines.h"

namespace Quellfort {

namespace {

constexpr Engine::Color GizmoColor{0, 1, 1, 1};         // cyan
constexpr Engine::Color RandomPosColor{1, 0.3f, 0.3f, 1};

}  // namespace

// Unit direction from the tool to directionPoint; its height part is kept, not flattened.
Engine::Vector3 AirDropAreaTool::CenterDirection() const {
    if (!directionPoint) throw std::logic_error("AirDropAreaTool: directionPoint is not set");
    return (directionPoint->position() - transform().position()).Normalized();
}

Engine::Vector3 AirDropAreaTool::GetPos(Engine::Vector3 circleCenter, Engine::Vector3 centerDirection, float radius,
                                        float angle) {
    // Turning about the vertical axis leaves the height part of the offset unchanged, so the
    // result is level with the centre only when the direction is horizontal.
    return circleCenter + Engine::Quaternion::AngleAxis(angle, Engine::Vector3::up()) * (centerDirection * radius);
}

Engine::Vector3 AirDropAreaTool::GetRandomAreaPosition() const {
    Engine::Vector3 center = transform().position();
    Engine::Vector3 direction = CenterDirection();
    // The range is the full opening, so 60 degrees means -30 to +30 around the middle line.
    float angle = Engine::Random::Range(-angleRange / 2, angleRange / 2);
    float radius = Engine::Random::Range(minRadius, maxRadius);
    return GetPos(center, direction, radius, angle);
}

void AirDropAreaTool::DrawArc(Engine::Vector3 circleCenter, Engine::Vector3 centerDirection, float radius,
                              float arcAngleRange) const {
    Engine::DebugLines& lines = Engine::DebugLines::Get();
    // A 90 degree arc is drawn in pieces of 2.5 degrees.
    const float step = arcAngleRange / lineCount;
    Engine::Vector3 previous = GetPos(circleCenter, centerDirection, radius, -arcAngleRange / 2);
    for (int i = 1; i <= lineCount; ++i) {
        Engine::Vector3 next = GetPos(circleCenter, centerDirection, radius, -arcAngleRange / 2 + step * i);
        lines.AddLine(previous, next, GizmoColor);
        previous = next;
    }
}

void AirDropAreaTool::OnDrawGizmos() const {
    // An unset directionPoint just draws nothing here, whereas CenterDirection would throw.
    if (!directionPoint) return;
    Engine::DebugLines& lines = Engine::DebugLines::Get();
    Engine::Vector3 center = transform().position();
    Engine::Vector3 direction = CenterDirection();
    lines.AddLine(center, directionPoint->position(), GizmoColor);
    DrawArc(center, direction, minRadius, angleRange);
    DrawArc(center, direction, maxRadius, angleRange);
    for (float edge : {-angleRange / 2, angleRange / 2})
        lines.AddLine(GetPos(center, direction, minRadius, edge), GetPos(center, direction, maxRadius, edge),
                      GizmoColor);
    if (!showRandomPos) return;
    // The samples are drawn anew on each call, so the spheres change place from one drawing to the
    // next.
    for (int i = 0; i < RandomPosSampleCount; ++i)
        lines.AddSphere(GetRandomAreaPosition(), RandomPosSphereRadius, RandomPosColor);
}

void AirDropAreaTool::Validate() const {
    if (!directionPoint) throw std::logic_error("AirDropAreaTool: directionPoint is not set");
    Engine::Vector3 offset = directionPoint->position() - transform().position();
    // An offset of almost zero length cannot be normalized into a usable direction.
    if (offset.Magnitude() < 0.001f)
        throw std::logic_error("AirDropAreaTool: directionPoint lies on the tool, the sector has no direction");
    if (minRadius < 0 || maxRadius < minRadius)
        throw std::logic_error("AirDropAreaTool: the radii must satisfy 0 <= minRadius <= maxRadius");
}

}  // namespace Quellfort
