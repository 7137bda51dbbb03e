// Look rotations: forward along the direction, up as close to the wanted up as the direction allows.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using namespace MathTest;

// The right axis a look rotation must have: perpendicular to both the direction and world up, computed
// in double so that directions within a hair of vertical still have a well-defined answer.
Vector3 ExpectedRight(Vector3 direction) {
    const double x = direction.z, z = -double(direction.x);  // up × direction
    const double len = std::sqrt(x * x + z * z);
    return {float(x / len), 0, float(z / len)};
}

TEST(LookRotation, ForwardAxisIsTheDirectionAndRightAxisIsLevel) {
    const Vector3 directions[] = {
        {0, 0, 1},    {1, 0, 0},       {-1, 0, 0},       {0, 0, -1},       {1, 1, 1},         {3, -4, 0},
        {0.1f, -5, 0.2f}, {-2, 0.5f, -7}, {1e6f, 0, 1e6f}, {1e-3f, 2e-3f, 0}, {0.01f, 1, 0},     {0, -1, 0.001f},
        // Within a few millionths of vertical: the level right axis is still the one facing the tilt.
        {3e-6f, 1, 0}, {0, -1, 8e-6f},   {2e-6f, 1, -2e-6f}, {-5e-6f, -1, 0}, {0, 1, 9.9e-6f},
    };
    for (Vector3 d : directions) {
        SCOPED_TRACE(::testing::Message() << "direction " << d);
        const Quaternion q = Quaternion::LookRotation(d);
        ASSERT_TRUE(IsFinite(q));
        EXPECT_NEAR(Norm(q), 1.0, 1e-6);
        EXPECT_TRUE(VecNear(q * Vector3::forward(), d.Normalized(), 2e-6));
        EXPECT_TRUE(VecNear(q * Vector3::right(), ExpectedRight(d), 2e-6));
        // Up is world up tilted only as far as the direction demands: never below the horizon.
        const Vector3 up = q * Vector3::up();
        EXPECT_GE(up.y, -1e-6f);
        EXPECT_TRUE(VecNear(up, Vector3::Cross(d.Normalized(), ExpectedRight(d)), 2e-6));
    }
}

TEST(LookRotation, MatchesTheEulerAnglesOfTheSameHeading) {
    struct Case { Vector3 direction, euler; };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}},      {{1, 0, 1}, {0, 45, 0}},    {{-1, 0, 0}, {0, 270, 0}}, {{0, 0, -1}, {0, 180, 0}},
        {{0, -1, 1}, {45, 0, 0}},    {{0, 1, 1}, {315, 0, 0}},   {{1, -1, 0}, {45, 90, 0}},
        {{std::sqrt(3.0f), -2, -1}, {45, 120, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction);
        const Quaternion q = Quaternion::LookRotation(c.direction);
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(c.euler), 1e-3));
        EXPECT_TRUE(AnglesNear(q.EulerAngles(), c.euler, 1e-3));
    }
}

TEST(LookRotation, StraightUpOrDownIsAValidRotationAlongTheDirection) {
    for (Vector3 d : {Vector3::up(), Vector3::down(), Vector3{0, 5, 0}, Vector3{0, -0.5f, 0}}) {
        SCOPED_TRACE(::testing::Message() << "direction " << d);
        const Quaternion q = Quaternion::LookRotation(d);
        ASSERT_TRUE(IsFinite(q));
        EXPECT_NEAR(Norm(q), 1.0, 1e-6);
        EXPECT_TRUE(VecNear(q * Vector3::forward(), d.Normalized(), 1e-6));
        EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-6);
    }
}

TEST(LookRotation, ZeroDirectionGivesIdentity) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero(), Vector3::right()), Quaternion::identity());
}

// A plane banks into its turn with up = 0.8 × (toward target) + 0.2 × world up: the roof leans to the target.
TEST(LookRotation, CustomUpBanksTowardIt) {
    const Vector3 worldUp = Vector3::up();
    const float bank = float(std::atan2(0.8, 0.2) / kDeg);
    struct Case { Vector3 flight, towardTarget; Quaternion expected; };
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Quaternion::Euler(0, 0, -bank)},
        {Vector3::forward(), Vector3::left(), Quaternion::Euler(0, 0, bank)},
        {Vector3::forward(), Vector3::forward(), Quaternion::identity()},
        {Vector3::right(), Vector3::back(), Quaternion::Euler(0, 90, -bank)},
        {Vector3::forward(), Vector3::down(), Quaternion::Euler(0, 0, 180)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flight " << c.flight << " target " << c.towardTarget);
        const Vector3 up = c.towardTarget * 0.8f + worldUp * 0.2f;
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.flight, up), c.expected, 1e-3));
    }
}

TEST(LookRotation, CustomUpKeepsForwardAndPutsUpAxisInTheirPlane) {
    struct Case { Vector3 forward, up; };
    const Case cases[] = {{{1, 0, 1}, {0.3f, 0.9f, -0.4f}}, {{0, -1, 2}, {0.8f, 0.2f, 0}}, {{-3, 1, 0.5f}, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "forward " << c.forward << " up " << c.up);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 f = c.forward.Normalized();
        EXPECT_TRUE(VecNear(q * Vector3::forward(), f, 2e-6));
        const Vector3 expectedUp = (c.up - f * Vector3::Dot(c.up, f)).Normalized();
        EXPECT_TRUE(VecNear(q * Vector3::up(), expectedUp, 2e-6));
        // Only the direction of the up vector counts, not its length.
        for (float scale : {5e-6f, 0.2f, 1000.0f})
            EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up * scale), q, 1e-3)) << "scale " << scale;
    }
}

TEST(LookRotation, UpAlongTheDirectionStillLooksAlongIt) {
    const Vector3 f = Vector3{0.8f, 0.2f, 0}.Normalized();
    for (Vector3 up : {Vector3{0.8f, 0.2f, 0}, Vector3{-0.8f, -0.2f, 0}, Vector3::zero()}) {
        SCOPED_TRACE(::testing::Message() << "up " << up);
        const Quaternion q = Quaternion::LookRotation(f, up);
        ASSERT_TRUE(IsFinite(q));
        EXPECT_TRUE(VecNear(q * Vector3::forward(), f, 1e-6));
    }
}

}  // namespace
