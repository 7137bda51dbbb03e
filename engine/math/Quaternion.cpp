#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/math/Mathf.h"

namespace Engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

namespace {

// Quaternion of an orthonormal basis given as columns (right, up, forward).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return identity();
    // The right axis is normalised by its own length, which is tiny when the direction lies within a hair of
    // the up vector or the up vector is short; only its direction matters.
    Vector3 r = Vector3::Cross(up, f);
    float rLength = r.Magnitude();
    if (rLength <= 1e-6f * up.Magnitude()) {
        // Looking straight along the up vector (or no up vector): any right axis perpendicular to forward will do.
        return FromToRotation(Vector3::forward(), f);
    }
    r /= rLength;
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The angle of the relative rotation, from atan2 so that tiny angles keep their precision.
    Quaternion r = Inverse(a.Normalized()) * b.Normalized();
    double v = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(double(r.w))) * Mathf::Rad2Deg);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Rotation matrix elements of q = Ry * Rx * Rz.
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m01 = 2 * (q.x * q.y - q.z * q.w);
    float m02 = 2 * (q.x * q.z + q.y * q.w);
    float m10 = 2 * (q.x * q.y + q.z * q.w);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m12 = 2 * (q.y * q.z - q.x * q.w);
    float m20 = 2 * (q.x * q.z - q.y * q.w);
    float m21 = 2 * (q.y * q.z + q.x * q.w);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // Row 1 is (cos x sin z, cos x cos z, -sin x); taking the pitch from an arc tangent of both parts keeps it
    // accurate close to vertical, where an arc sine of -m12 alone loses most of its digits.
    float cosX = std::sqrt(m10 * m10 + m11 * m11);
    float ex, ey, ez;
    if (cosX < 1e-6f) {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        ex = m12 < 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        ey = std::atan2(-m20, m00);
        ez = 0;
    } else {
        ex = std::atan2(-m12, cosX);
        ey = std::atan2(m02, m22);
        // Roll from the matrix with this yaw taken out (Ry(-y) * M = Rx * Rz), so that near vertical, where the
        // yaw is poorly determined, the roll makes up for it and the angles still give back the same rotation.
        float sy = std::sin(ey), cy = std::cos(ey);
        ez = std::atan2(sy * m21 - cy * m01, cy * m00 - sy * m20);
    }
    return {Mathf::NormalizeAngle360(ex * Mathf::Rad2Deg), Mathf::NormalizeAngle360(ey * Mathf::Rad2Deg),
            Mathf::NormalizeAngle360(ez * Mathf::Rad2Deg)};
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace Engine
