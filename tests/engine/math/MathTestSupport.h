#pragma once
// Reference helpers for the math tests: rotations and comparisons computed in double from the textbook
// formulas, independent of the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace MathTest {

using Engine::Quaternion;
using Engine::Vector3;

inline constexpr double kDeg = std::numbers::pi / 180.0;

// Rotation about x by a positive angle turns +y toward +z (forward toward down).
inline Vector3 RotX(double deg, Vector3 v) {
    double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {v.x, float(v.y * c - v.z * s), float(v.y * s + v.z * c)};
}
// Rotation about y by a positive angle turns +z toward +x.
inline Vector3 RotY(double deg, Vector3 v) {
    double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {float(v.x * c + v.z * s), v.y, float(-v.x * s + v.z * c)};
}
// Rotation about z by a positive angle turns +x toward +y.
inline Vector3 RotZ(double deg, Vector3 v) {
    double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {float(v.x * c - v.y * s), float(v.x * s + v.y * c), v.z};
}

// Angle in degrees of the rotation taking a to b, from the vector part of conj(a) * b so that small
// differences are measured, not lost in an arc cosine near 1. Works for non-unit inputs.
inline double RotationDistanceDeg(Quaternion a, Quaternion b) {
    double ax = -a.x, ay = -a.y, az = -a.z, aw = a.w;
    double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    double rx = aw * bx + ax * bw + ay * bz - az * by;
    double ry = aw * by - ax * bz + ay * bw + az * bx;
    double rz = aw * bz + ax * by - ay * bx + az * bw;
    double rw = aw * bw - ax * bx - ay * by - az * bz;
    return 2.0 * std::atan2(std::sqrt(rx * rx + ry * ry + rz * rz), std::fabs(rw)) / kDeg;
}

inline bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline double Norm(Quaternion q) {
    return std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
}

// Smallest difference between two angles in degrees, ignoring whole turns.
inline double CircularDistanceDeg(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

inline ::testing::AssertionResult VecNear(Vector3 actual, Vector3 expected, double tolerance) {
    double d = std::sqrt(double(actual.x - expected.x) * (actual.x - expected.x) +
                         double(actual.y - expected.y) * (actual.y - expected.y) +
                         double(actual.z - expected.z) * (actual.z - expected.z));
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is " << d << " away from " << expected;
}

inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, double toleranceDeg) {
    if (!IsFinite(actual)) return ::testing::AssertionFailure() << actual << " is not finite";
    double d = RotationDistanceDeg(actual, expected);
    if (d <= toleranceDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by " << d << " degrees";
}

inline ::testing::AssertionResult AnglesNear(Vector3 actual, Vector3 expected, double toleranceDeg) {
    for (int i = 0; i < 3; ++i)
        if (CircularDistanceDeg(actual[i], expected[i]) > toleranceDeg)
            return ::testing::AssertionFailure() << "angles " << actual << " differ from " << expected;
    return ::testing::AssertionSuccess();
}

}  // namespace MathTest
