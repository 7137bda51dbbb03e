#pragma once
// Column-major 4x4 matrix for affine transforms (translation, rotation, scale) and projections.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4x4 {
    // m[column][row]
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

    float& At(int row, int col) { return m[col][row]; }
    float At(int row, int col) const { return m[col][row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;  // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // General inverse; the identity if the matrix is singular.
    Matrix4x4 Inverse() const;
};

}  // namespace Engine
