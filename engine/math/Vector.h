/*
 * Supplies the value types that the rotation, matrix and navigation code pass around by copy.
 * Simple arithmetic is inline and mostly constexpr, so constant directions and sums can be
 * evaluated at compile time; operations needing clamping or angle functions are only declared
 * here. Neither type caches a length or tracks whether it is normalised, so code that needs a unit
 * vector has to call Normalized itself.
 */
#pragma once
// Two- and three-component float vectors. World units are metres, y points up, z points north (forward).
#include <cmath>
#include <iosfwd>

namespace Engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Does not test s; Normalized checks the length before it divides.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares components exactly, with no tolerance, so results that differ only by rounding are
    // unequal, and a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared, but the threshold must then be squared
    // too: (3, 4) gives 25 here and 5 from Magnitude.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // A length of 1e-5 or less gives the zero vector, so the result is not guaranteed to have
    // length 1.
    Vector2 Normalized() const;
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    // Multiplies component by component: (2, 3) and (4, 5) give (8, 15), where Dot gives 23.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // Index 0 is x and 1 is y; any other value selects z, with no range check. The reference lets
    // callers write the component.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction; the zero vector for (near) zero length.
    Vector3 Normalized() const;

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross product; Cross(up, forward) is right, Cross(forward, right) is up.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // The order of the arguments matters: swapping a and b flips the sign of the result, which
        // is what SignedAngle reads its direction from.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Linear interpolation with t clamped to [0, 1].
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // A t outside [0, 1] extrapolates: from 0 to 10, t = 1.5 gives 15. At t = 1 rounding may leave
    // the result slightly off b.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // With a step of zero or more it does not pass the target, and returns it exactly once it is
    // within reach.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Unsigned angle in degrees; 0 when either vector has (near) zero length.
    static float Angle(Vector3 from, Vector3 to);
    // Angle in degrees from `from` to `to`, negative when their cross product points against `axis`.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // Works per component, so the result may equal neither input: (1, 5, 2) and (3, 4, 9) give (1,
    // 4, 2). Together with Max it can grow a bounding box.
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

std::ostream& operator<<(std::ostream& os, const Vector2& v);
std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace Engine
