// Transform matrices: translation-rotation-scale, inverse, and applying them to points and vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/math/Matrix4x4.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;
using namespace MathTest;

::testing::AssertionResult MatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(actual.At(r, c) - expected.At(r, c)) > tolerance)
                return ::testing::AssertionFailure()
                       << "element (" << r << ", " << c << ") is " << actual.At(r, c) << ", not " << expected.At(r, c);
    return ::testing::AssertionSuccess();
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslatesAPoint) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 3, 4});
    struct Case { Vector3 local, world; };
    const Case cases[] = {
        {{0, 0, 0}, {1, 2, 3}},   // the origin goes to the position
        {{0, 0, 1}, {5, 2, 3}},   // forward, scaled by 4, turned to the right
        {{1, 0, 0}, {1, 2, 1}},   // right, scaled by 2, turned to the back
        {{0, 1, 0}, {1, 5, 3}},   // up keeps pointing up
        {{1, 1, 1}, {5, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.local);
        EXPECT_TRUE(VecNear(m.MultiplyPoint3x4(c.local), c.world, 1e-5));
        EXPECT_TRUE(VecNear(m.MultiplyPoint(c.local), c.world, 1e-5));
        EXPECT_TRUE(VecNear(m.MultiplyVector(c.local), c.world - Vector3{1, 2, 3}, 1e-5));
    }
}

// The matrix's columns are the scaled axes turned by the rotation, bit for bit as rotating each axis gives them
// (world matrices and the positions read from them must not depend on which of the two computed them).
TEST(Matrix4x4, TrsColumnsAreTheRotatedScaledAxesBitForBit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> value(-2, 2);
    for (int round = 0; round < 300; ++round) {
        Quaternion q{value(rng), value(rng), value(rng), value(rng)};
        if (round % 3 == 0) q = q.Normalized();
        if (round % 7 == 0) q = {round % 2 ? -0.0f : 0.0f, 0, -0.0f, 1};
        Vector3 s{value(rng), round % 5 == 0 ? 0.0f : value(rng), round % 4 == 0 ? -0.0f : value(rng)};
        const Vector3 p{value(rng), value(rng), value(rng)};
        const Matrix4x4 m = Matrix4x4::TRS(p, q, s);
        const Vector3 axes[3] = {q * Vector3{s.x, 0, 0}, q * Vector3{0, s.y, 0}, q * Vector3{0, 0, s.z}};
        for (int c = 0; c < 3; ++c) {
            const float expected[4] = {axes[c].x, axes[c].y, axes[c].z, 0};
            EXPECT_EQ(std::memcmp(m.m[c], expected, sizeof expected), 0) << "column " << c << " in round " << round;
        }
        const float translation[4] = {p.x, p.y, p.z, 1};
        EXPECT_EQ(std::memcmp(m.m[3], translation, sizeof translation), 0) << "round " << round;
    }
}

TEST(Matrix4x4, InverseUndoesRandomTransforms) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> pos(-100, 100), angle(-180, 180), scale(0.1f, 5), unit(-1, 1);
    for (int i = 0; i < 200; ++i) {
        const Vector3 p{pos(rng), pos(rng), pos(rng)}, s{scale(rng), scale(rng), -scale(rng)};
        const Quaternion q = Quaternion::Euler(angle(rng), angle(rng), angle(rng));
        const Matrix4x4 m = Matrix4x4::TRS(p, q, s);
        const Matrix4x4 inv = m.Inverse();
        SCOPED_TRACE(::testing::Message() << "position " << p << " rotation " << q << " scale " << s);
        ASSERT_TRUE(MatrixNear(inv * m, Matrix4x4::Identity(), 1e-4f));
        ASSERT_TRUE(MatrixNear(m * inv, Matrix4x4::Identity(), 1e-4f));
        const Vector3 v{unit(rng) * 10, unit(rng) * 10, unit(rng) * 10};
        ASSERT_TRUE(VecNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(v)), v, 1e-3));
    }
}

TEST(Matrix4x4, InverseOfARigidTransformIsTheReverseTransform) {
    const Vector3 p{4, -2, 9};
    const Quaternion q = Quaternion::Euler(30, 60, -15);
    const Matrix4x4 inv = Matrix4x4::TRS(p, q, {2, 2, 2}).Inverse();
    const Quaternion back = Quaternion::Inverse(q);
    EXPECT_TRUE(MatrixNear(inv, Matrix4x4::TRS(back * (-p * 0.5f), back, {0.5f, 0.5f, 0.5f}), 1e-5f));
}

TEST(Matrix4x4, ProductAppliesTheRightMatrixFirst) {
    const Matrix4x4 a = Matrix4x4::TRS({0, 10, 0}, Quaternion::Euler(0, 90, 0), {1, 1, 1});
    const Matrix4x4 b = Matrix4x4::TRS({0, 0, 5}, Quaternion::identity(), {2, 2, 2});
    // b: (1, 0, 0) → (2, 0, 5); then a turns it right by 90 degrees about up and lifts it by 10.
    EXPECT_TRUE(VecNear((a * b).MultiplyPoint3x4({1, 0, 0}), {5, 10, -2}, 1e-5));
    const Vector3 v{0.5f, -3, 7};
    EXPECT_TRUE(VecNear((a * b).MultiplyPoint3x4(v), a.MultiplyPoint3x4(b.MultiplyPoint3x4(v)), 1e-4));
}

// World placements must come out the same bit for bit on every run and build: each element of a product is
// 0 + a(r,0)·b(0,c) + a(r,1)·b(1,c) + a(r,2)·b(2,c) + a(r,3)·b(3,c), added in that order (signed zeros included).
TEST(Matrix4x4, ProductAddsEachElementsTermsInOrderBitForBit) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-3, 3);
    for (int round = 0; round < 200; ++round) {
        Matrix4x4 a, b;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                a.At(r, c) = round % 4 == 0 && (r + c) % 3 == 0 ? -0.0f : value(rng);
                b.At(r, c) = round % 5 == 0 && r == c ? -0.0f : value(rng);
            }
        // An exact identity on either side, also beside a matrix with an infinite entry (0 × ∞ is not zero).
        if (round % 6 == 1) a = Matrix4x4::Identity();
        if (round % 6 == 2) b = Matrix4x4::Identity();
        if (round % 12 == 1) b.At(1, 2) = INFINITY;
        if (round % 12 == 2) a.At(0, 3) = -INFINITY;
        const Matrix4x4 product = a * b;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.At(r, k) * b.At(k, c);
                EXPECT_EQ(std::memcmp(&product.m[c][r], &sum, sizeof(float)), 0)
                    << "element (" << r << ", " << c << ") in round " << round;
            }
    }
}

TEST(Matrix4x4, MultiplyPointDividesByTheProjectedW) {
    Matrix4x4 m;
    m.At(3, 3) = 2;
    m.At(3, 2) = 1;  // w = z + 2
    EXPECT_TRUE(VecNear(m.MultiplyPoint({2, 4, 2}), {0.5f, 1, 0.5f}, 1e-6));
    EXPECT_TRUE(VecNear(m.MultiplyPoint3x4({2, 4, 2}), {2, 4, 2}, 1e-6));
}

TEST(Matrix4x4, SingularInverseIsIdentity) {
    const Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 0, 1});
    EXPECT_TRUE(MatrixNear(flat.Inverse(), Matrix4x4::Identity(), 0));
}

}  // namespace
