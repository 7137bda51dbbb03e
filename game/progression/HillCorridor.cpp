#include "game/progression/HillCorridor.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "game/core/GameConfig.h"

namespace Quellfort {

namespace {

// Kept off the capsule's surface and its far end, so that the casts' own tolerances (far below this) never
// decide an answer.
constexpr float Slack = 0.05f;

float DistanceToSegment(Engine::Vector3 p, Engine::Vector3 a, Engine::Vector3 b) {
    const Engine::Vector3 ab = b - a;
    const float lengthSquared = ab.SqrMagnitude();
    float t = lengthSquared > 0 ? Engine::Vector3::Dot(p - a, ab) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).Magnitude();
}

}  // namespace

bool HillCorridor::Holds(Engine::Vector3 from, Engine::Vector3 to, float radius) const {
    if (!_known) return false;
    // The distance to the segment is convex along the query's segment: both ends within reach, so is all of it.
    const float reach = _radius - radius - Slack;
    return reach >= 0 && DistanceToSegment(from, _start, _end) <= reach && DistanceToSegment(to, _start, _end) <= reach;
}

// A sweep passes over the faces of a mesh its sphere already cuts where it starts, unless it moves into them:
// it proves free air only when its start is clear. (A line that meets a face runs into it, so a sweep along
// it reports that face even when its sphere starts cutting it.)
bool HillCorridor::StartsClear(Engine::Vector3 from, float radius) {
    return Engine::Physics::OverlapSphere(from, radius, GameConfig::MASK_MOUNTING(), Engine::QueryTriggers::Collide)
        .empty();
}

bool HillCorridor::CastWide(Engine::Vector3 from, Engine::Vector3 direction, float length, float radius) {
    ++_wideCasts;
    const float wideRadius = radius + WideMargin;
    const float wideLength = length + WideAhead;
    if (!StartsClear(from, wideRadius)) {
        _known = false;
        return false;
    }
    auto hit = Engine::Physics::SphereCast(from, wideRadius, direction, wideLength, GameConfig::MASK_MOUNTING(),
                                           Engine::QueryTriggers::Collide);
    // Every sphere centre short of the first hit touches nothing.
    const float freeLength = hit ? hit->distance - Slack : wideLength;
    _known = freeLength > 0;
    _start = from;
    _end = from + direction * std::max(freeLength, 0.0f);
    _radius = wideRadius;
    return Holds(from, from + direction * length, radius);
}

bool HillCorridor::Blocked(Engine::Vector3 from, Engine::Vector3 direction, float length, float radius) {
    ++_queries;
    const Engine::Vector3 to = from + direction * length;
    if (Holds(from, to, radius)) return false;
    const std::uint32_t mask = GameConfig::MASK_MOUNTING();
    // Right after a blocked answer the hill is most likely still there. A sweep pressed against a slope is
    // dear (its sphere starts in contact), while a line along its middle is cheap and, where it meets a hill,
    // the sphere around it meets it too.
    if (_lastBlocked && radius > 0 &&
        Engine::Physics::RayHitsAny(from, direction, length, mask, Engine::QueryTriggers::Collide)) {
        ++_lineCasts;
        return true;
    }
    // The wide capsule would meet the same hill: only the exact cast can tell.
    if (_retryIn > 0 || _lastBlocked) {
        _retryIn = std::max(_retryIn - 1, 0);
    } else {
        if (CastWide(from, direction, length, radius)) return false;
        _retryIn = WideRetryAfter;
    }
    ++_exactCasts;
    _lastBlocked =
        radius > 0
            ? Engine::Physics::SphereCast(from, radius, direction, length, mask, Engine::QueryTriggers::Collide)
                  .has_value()
            : Engine::Physics::RayHitsAny(from, direction, length, mask, Engine::QueryTriggers::Collide);
    return _lastBlocked;
}

}  // namespace Quellfort
