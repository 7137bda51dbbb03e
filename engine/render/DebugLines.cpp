/*
 * Breaks circles and spheres into straight pieces and keeps them, along with single lines, in one
 * list that ageing empties again. Every piece passes through AddLine, so the clamping of negative
 * durations there holds for the shapes too. OnInput passes the frame time to Age, which removes
 * the lines that are due.
 */
#include "engine/render/DebugLines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"

namespace Engine {

namespace {

enum class CirclePlane { Horizontal, FacingZ, FacingX };

Vector3 CirclePoint(Vector3 center, float radius, float angle, CirclePlane plane) {
    float c = std::cos(angle) * radius;
    float s = std::sin(angle) * radius;
    switch (plane) {
        case CirclePlane::Horizontal: return center + Vector3{c, 0, s};
        case CirclePlane::FacingZ: return center + Vector3{c, s, 0};
        case CirclePlane::FacingX: return center + Vector3{0, c, s};
    }
    return center;
}

void AddCircleIn(DebugLines& lines, Vector3 center, float radius, Color color, int segments, float duration,
                 CirclePlane plane) {
    if (segments <= 0) return;
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(segments);
    Vector3 previous = CirclePoint(center, radius, 0, plane);
    // Runs up to i == segments so that the last piece returns to angle 2π and closes the ring: 4
    // segments join the points at 0°, 90°, 180°, 270° and 360°.
    for (int i = 1; i <= segments; ++i) {
        Vector3 next = CirclePoint(center, radius, step * static_cast<float>(i), plane);
        lines.AddLine(previous, next, color, duration);
        previous = next;
    }
}

}  // namespace

DebugLines& DebugLines::Get() {
    Runtime& runtime = Runtime::Current();
    if (auto* lines = runtime.GetService<DebugLines>()) return *lines;
    return runtime.AddService<DebugLines>();
}

void DebugLines::AddLine(Vector3 start, Vector3 end, Color color, float duration) {
    _lines.push_back(DebugLine{start, end, color, std::max(duration, 0.0f), 0});
}

void DebugLines::AddCircle(Vector3 center, float radius, Color color, int segments, float duration) {
    AddCircleIn(*this, center, radius, color, segments, duration, CirclePlane::Horizontal);
}

void DebugLines::AddSphere(Vector3 center, float radius, Color color, int segments, float duration) {
    for (CirclePlane plane : {CirclePlane::Horizontal, CirclePlane::FacingZ, CirclePlane::FacingX})
        AddCircleIn(*this, center, radius, color, segments, duration, plane);
}

void DebugLines::Age(float seconds) {
    for (DebugLine& line : _lines) line.age += seconds;
    // With >= a line of duration 0 goes at the first call, even for 0 seconds; one of 0.05 s aged
    // in steps of 0.02 s goes at the third.
    std::erase_if(_lines, [](const DebugLine& line) { return line.age >= line.duration; });
}

void DebugLines::OnInput() { Age(Time::UnscaledDeltaTime()); }

}  // namespace Engine
