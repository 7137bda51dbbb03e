/*
 * Implements the vector operations that need a square root, a clamp, an angle or stream output.
 * Functions divide by a length only after comparing it with a small threshold, and return a fixed
 * fallback for degenerate input.
 */
#include "engine/math/Vector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

#include "engine/math/Mathf.h"

namespace Engine {

Vector2 Vector2::Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    // The zero test matters for a negative step, which fails the first test and would otherwise
    // divide by a zero distance. A negative step moves away from the target.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    // In double: float squares of very short or very long vectors underflow or overflow, and small angles
    // need more digits than a float cosine has.
    double fx = from.x, fy = from.y, fz = from.z, tx = to.x, ty = to.y, tz = to.z;
    double denom = std::sqrt((fx * fx + fy * fy + fz * fz) * (tx * tx + ty * ty + tz * tz));
    if (denom < 1e-15) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    double c = std::clamp((fx * tx + fy * ty + fz * tz) / denom, -1.0, 1.0);
    return float(std::acos(c) * (180.0 / std::numbers::pi));
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float unsignedAngle = Angle(from, to);
    float s = Dot(axis, Cross(from, to));
    // A zero s, as for opposite vectors, keeps the angle positive.
    return s < 0 ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.SqrMagnitude();
    if (sq < 1e-12f) return {};
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (0, 2, 0) gives
    // 8 / 4 = 2, hence (0, 4, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

// A near-zero normal projects to zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Vector3::Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << "(" << v.x << ", " << v.y << ")"; }
std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace Engine
