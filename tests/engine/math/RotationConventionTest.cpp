// Which way rotations turn, how Euler angles compose, and the angle between rotations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using namespace MathTest;

// Fixes the sign and order conventions of rotations by turning known directions and comparing
// where they land. Single-axis turns come first, then their composition through Euler and the
// quaternion product, then Angle and FromToRotation, which measure or build the turn between two
// orientations or directions. Expected vectors are written out or computed with plain
// trigonometry, so they do not depend on the quaternion code under test. kVecTol is the tolerance
// for the single-axis tests; longer chains of arithmetic use looser ones.
constexpr double kVecTol = 2e-6;

TEST(RotationConvention, PositiveYawTurnsForwardTowardRight) {
    const float r = std::sqrt(0.5f);
    struct Case { float yaw; Vector3 forwardBecomes; };
    // Yaws outside a half turn must wrap: 270 lands where -90 does, and 450 less 360 is 90. For 45
    // degrees both components are r, about 0.707, the sine and cosine of that angle.
    const Case cases[] = {
        {90, Vector3::right()}, {-90, Vector3::left()}, {180, Vector3::back()},
        {45, {r, 0, r}},        {270, Vector3::left()}, {450, Vector3::right()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        EXPECT_TRUE(VecNear(Quaternion::AngleAxis(c.yaw, Vector3::up()) * Vector3::forward(), c.forwardBecomes, kVecTol));
        EXPECT_TRUE(VecNear(Quaternion::Euler(0, c.yaw, 0) * Vector3::forward(), c.forwardBecomes, kVecTol));
    }
    // The same turn carries right to back: the frame stays left-handed as seen from above.
    EXPECT_TRUE(VecNear(Quaternion::Euler(0, 90, 0) * Vector3::right(), Vector3::back(), kVecTol));
}

TEST(RotationConvention, PositivePitchTurnsForwardDownward) {
    for (float pitch : {10.0f, 30.0f, 45.0f, 89.0f, 90.0f, -30.0f, -60.0f}) {
        SCOPED_TRACE(pitch);
        const double rad = pitch * kDeg;
        // A pitch of 30 gives about (0, -0.5, 0.866), so forward dips; a pitch of -30 gives +0.5
        // in y and looks up.
        const Vector3 expected{0, float(-std::sin(rad)), float(std::cos(rad))};
        EXPECT_TRUE(VecNear(Quaternion::Euler(pitch, 0, 0) * Vector3::forward(), expected, kVecTol));
        EXPECT_TRUE(VecNear(Quaternion::AngleAxis(pitch, Vector3::right()) * Vector3::forward(), expected, kVecTol));
    }
}

TEST(RotationConvention, PositiveRollTurnsRightTowardUp) {
    EXPECT_TRUE(VecNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up(), kVecTol));
    // The second vector shows that the whole frame turns the same way: while right goes to up, up
    // goes on to left.
    EXPECT_TRUE(VecNear(Quaternion::Euler(0, 0, 90) * Vector3::up(), Vector3::left(), kVecTol));
}

TEST(RotationConvention, AngleAxisNormalisesItsAxisAndIgnoresAZeroAxis) {
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(60, {0, 5, 0}), Quaternion::AngleAxis(60, Vector3::up()), 1e-4));
    // This axis has length 13, so using it without scaling would give a quaternion far from unit
    // length.
    EXPECT_NEAR(Norm(Quaternion::AngleAxis(60, {3, -4, 12})), 1.0, 1e-6);
    EXPECT_EQ(Quaternion::AngleAxis(60, Vector3::zero()), Quaternion::identity());
}

// Euler(x, y, z) rolls first, then pitches, then yaws, all about the fixed world axes.
TEST(RotationConvention, EulerAppliesRollThenPitchThenYaw) {
    // The list goes from single-axis turns to mixed signs and angles beyond a full turn. The last
    // triple has a pitch of 90, where yaw and roll act about the same line and an error in the
    // order of composition is easy to miss.
    const Vector3 triples[] = {{30, 0, 0},   {0, 30, 0},      {0, 0, 30},     {30, 45, 60},    {-20, 135, 10},
                               {80, -170, 95}, {-75, 300, -45}, {400, -400, 720}, {12.5f, 77, 355}, {90, 30, 10}};
    const Vector3 probes[] = {Vector3::forward(), Vector3::right(), Vector3::up(), {1, -2, 3}};
    for (Vector3 e : triples) {
        SCOPED_TRACE(::testing::Message() << "euler " << e);
        const Quaternion q = Quaternion::Euler(e.x, e.y, e.z);
        EXPECT_NEAR(Norm(q), 1.0, 1e-6);
        // The overload taking a vector must match the one taking three numbers exactly, not just
        // within a tolerance.
        EXPECT_EQ(Quaternion::Euler(e), q);
        for (Vector3 v : probes) {
            // The innermost call acts first, so the nesting spells out roll about z, then pitch
            // about x, then yaw about y.
            const Vector3 expected = RotY(e.y, RotX(e.x, RotZ(e.z, v)));
            // The tolerance grows with the probe's length, as rounding does: 2e-5 for the unit
            // vectors and about 4.7e-5 for {1, -2, 3}.
            EXPECT_TRUE(VecNear(q * v, expected, 1e-5 * (1 + v.Magnitude())));
        }
    }
}

TEST(RotationConvention, ProductAppliesTheRightOperandFirstAndInverseUndoes) {
    const Quaternion a = Quaternion::Euler(10, 70, -30);
    const Quaternion b = Quaternion::AngleAxis(50, {1, 2, 3});
    const Vector3 v{0.3f, -2, 5};
    EXPECT_TRUE(VecNear((a * b) * v, a * (b * v), 1e-5));
    EXPECT_TRUE(VecNear(Quaternion::Inverse(a) * (a * v), v, 1e-5));
    EXPECT_TRUE(SameRotation(a * Quaternion::Inverse(a), Quaternion::identity(), 1e-4));
}

TEST(QuaternionAngle, IsTheAngleOfTheRotationBetweenTwoOrientations) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    struct Case { Quaternion a, b; float degrees; };
    // The angle is that of the shorter way round, so a turn of 270 counts as 360 - 270 = 90 and
    // yaws of 350 and 10 are 20 apart. Multiplying the extra turn on the right or on the left of q
    // changes its axis but not its size.
    const Case cases[] = {
        {Quaternion::identity(), Quaternion::identity(), 0},
        {Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::up()), 90},
        {Quaternion::identity(), Quaternion::AngleAxis(270, Vector3::up()), 90},
        {Quaternion::identity(), Quaternion::AngleAxis(180, {1, 1, 0}), 180},
        {Quaternion::AngleAxis(30, Vector3::right()), Quaternion::AngleAxis(-30, Vector3::right()), 60},
        {Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 20},
        {q, q * Quaternion::AngleAxis(45, Vector3::forward()), 45},
        {q, negated, 0},  // q and -q are the same rotation
        {q, Quaternion::AngleAxis(2, Vector3::up()) * q, 2},
        {Quaternion{0, 0, 0, 2}, Quaternion::identity(), 0},  // lengths do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b);
        EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.degrees, 1e-3);
        // Swapping the operands must not change the result, because the angle carries no sign.
        EXPECT_NEAR(Quaternion::Angle(c.b, c.a), c.degrees, 1e-3);
    }
}

TEST(FromToRotation, TurnsOneDirectionOntoTheOtherAboutTheirCommonNormal) {
    struct Case { Vector3 from, to; };
    // Most of these vectors are not of unit length, so the function has to go by direction alone.
    // {0.01, 1, 0} leans only about 0.57 degrees from up and covers very small turns.
    const Case cases[] = {{Vector3::up(), {1, 1, 0}},  {Vector3::forward(), Vector3::right()}, {{1, 2, 3}, {-3, 0.5f, 2}},
                          {Vector3::up(), {0.01f, 1, 0}}, {{2, 0, 0}, {0, 0, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(VecNear(q * c.from.Normalized(), c.to.Normalized(), 1e-5));
        // None of the cases has parallel vectors, so this normal is never zero. A parallel pair
        // added to the list would make the check below compare zero with zero.
        const Vector3 normal = Vector3::Cross(c.from, c.to).Normalized();
        EXPECT_TRUE(VecNear(q * normal, normal, 1e-5));  // the shortest turn keeps the normal in place
    }
    // Tilting up onto a slope leaning toward +x is a negative roll.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::up(), {1, 1, 0}), Quaternion::Euler(0, 0, -45), 1e-4));
}

TEST(FromToRotation, OppositeDirectionsGiveAHalfTurnAndZeroGivesIdentity) {
    for (Vector3 from : {Vector3::forward(), Vector3::right(), Vector3::up(), Vector3{1, -2, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << from);
        // Opposite vectors have a zero cross product and so no single normal to turn about. Any
        // perpendicular axis will do, which is why only the place where the direction lands is
        // checked, not the axis.
        const Quaternion q = Quaternion::FromToRotation(from, -from);
        ASSERT_TRUE(IsFinite(q));
        EXPECT_TRUE(VecNear(q * from.Normalized(), -from.Normalized(), 1e-5));
    }
    // A zero vector has no direction to turn from or to, and exactly the identity is expected
    // whichever argument is zero.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up(), Vector3::zero()), Quaternion::identity());
}

}  // namespace
