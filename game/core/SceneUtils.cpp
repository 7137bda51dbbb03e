/*
 * Small stateless helpers for clearing child objects, picking random positions, stepping an object
 * toward a target and keeping text from breaking at spaces.
 */
#include "game/core/SceneUtils.h"

#include "engine/core/Time.h"

namespace Kiv::Utils {

void NodeUtils::ClearChildren(Engine::Transform& parent) {
    // The rising index relies on Destroy leaving the child list unchanged during the loop; the
    // immediate version takes child 0 until none is left.
    for (int i = 0; i < parent.childCount(); ++i) Engine::Destroy(&parent.GetChild(i).gameObject());
}

void NodeUtils::ClearChildrenImmediate(Engine::Transform& parent) {
    while (parent.childCount() > 0) Engine::DestroyImmediate(&parent.GetChild(0).gameObject());
}

// The point lies on the circle itself, at height 0, not inside it.
Engine::Vector3 PositionRandomUtils::GetRandomPosInCircle(float radius) {
    float angle = Engine::Random::Range(0.0f, 360.0f);
    return Engine::Quaternion::AngleAxis(angle, Engine::Vector3::up()) * Engine::Vector3{radius, 0, 0};
}

Engine::Vector3 PositionRandomUtils::GetRandomPosInCircle(float minRadius, float maxRadius) {
    return GetRandomPosInCircle(Engine::Random::Range(minRadius, maxRadius));
}

bool MoveUtils::Move3D(Engine::Transform& transform, float moveSpeed, Engine::Vector3 targetPosition) {
    float step = moveSpeed * Engine::Time::DeltaTime();
    Engine::Vector3 p = transform.position();
    Engine::Vector3 d = targetPosition - p;
    float dist = d.Magnitude();
    // Snapping when less than a step remains prevents overshoot: at speed 5 and 0.02 s the step is
    // 0.1. The zero test avoids dividing by zero when the step is zero too.
    if (dist < step || dist == 0.0f) {
        transform.SetPosition(targetPosition);
        return true;
    }
    transform.SetPosition(p + d / dist * step);
    return false;
}

const std::string NoBreakingSpaceUtils::NO_BREAKING_SPACE = "\xC2\xA0";

std::string NoBreakingSpaceUtils::ReplaceSpace(const std::string& text) {
    std::string out;
    // Each space grows by one byte, so this is enough while at most a quarter of the text is
    // spaces.
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        if (c == ' ')
            out += NO_BREAKING_SPACE;
        else
            out += c;
    }
    return out;
}

}  // namespace Kiv::Utils
