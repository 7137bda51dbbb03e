#pragma once
// Rotations. A positive angle about the vertical axis turns +z toward +x; Euler angles (x pitch, y yaw, z roll,
// degrees) are applied z first, then x, then y, and are read back in [0, 360).
#include <cmath>
#include <iosfwd>

#include "engine/math/Vector.h"

namespace Engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // The rotation whose forward axis is `forward` and whose up axis is as close to `up` as possible.
    // A zero direction gives the identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees of the rotation that turns a into b.
    static float Angle(Quaternion a, Quaternion b);
    // Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // Normalised, or the identity for a near-zero quaternion. (This and the products are defined inline: transforms
    // use them on every placement change.)
    Quaternion Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        if (m < 1e-12f) return identity();
        return {x / m, y / m, z / m, w / m};
    }
    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w (q × v) + 2 q × (q × v)
        Vector3 qv{x, y, z};
        Vector3 t = Vector3::Cross(qv, v) * 2.0f;
        return v + t * w + Vector3::Cross(qv, t);
    }
    bool operator==(const Quaternion&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace Engine
