// Vector angles, signed angles, handedness of the cross product and clamped interpolation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Vector.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using Engine::Vector3;
using namespace MathTest;

// Checks the vector helpers that other maths builds on: unsigned and signed angles, the cross
// product, normalising, clamped interpolation and projection. The angle table runs every pair in
// both orders and includes lengths whose squares would underflow or overflow a float, such as
// 1e-23 and 1e20. Its zero cut-off depends on the product of the two lengths: 1e-20 times 1e4 is
// 1e-16 and gives 0, while 1e-23 times 1e9 is 1e-14 and gives 90. Results with simple components
// are compared exactly, the others within a tolerance.
TEST(VectorAngle, IsTheUnsignedAngleAndZeroForVanishingVectors) {
    struct Case { Vector3 from, to; double degrees; };
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), 90},
        {Vector3::forward(), Vector3::back(), 180},
        {Vector3::forward(), {0, 0, 5}, 0},
        {{1, 1, 0}, {3, 0, 0}, 45},
        {{2, 0, 0}, {-1, 1.7320508f, 0}, 120},
        {{1, 0, 0}, {1, 1e-3f, 0}, std::atan(1e-3) / kDeg},  // small angles keep their precision
        {Vector3::zero(), Vector3::right(), 0},
        {Vector3::zero(), Vector3::zero(), 0},
        // The product of the lengths decides: below 1e-15 the angle counts as 0.
        {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},
        {{1e-20f, 0, 0}, {0, 1e4f, 0}, 0},
        {{1e-7f, 0, 0}, {0, 1e-7f, 0}, 90},
        {{4e-8f, 0, 0}, {0, 0, 4e-8f}, 90},  // 1.6e-15
        {{1e-23f, 0, 0}, {0, 1e9f, 0}, 90},  // a tiny vector against a long one still has a direction
        {{1e20f, 0, 0}, {1e20f, 1e20f, 0}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        // The tolerance has a fixed and a relative part: 1e-4 at 0 degrees and 1e-3 at 90.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4 + 1e-5 * c.degrees);
        EXPECT_NEAR(Vector3::Angle(c.to, c.from), c.degrees, 1e-4 + 1e-5 * c.degrees);
    }
}

TEST(VectorSignedAngle, IsPositiveWhenTheTurnFollowsTheAxis) {
    struct Case { Vector3 from, to, axis; float degrees; };
    // Swapping the two vectors or reversing the axis flips the sign. The size can pass 90: {1, 0,
    // -1} lies behind and to the right of forward, which makes 135.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Vector3::up(), 90},   // a target to the right is a positive yaw
        {Vector3::forward(), Vector3::left(), Vector3::up(), -90},
        {Vector3::right(), Vector3::forward(), Vector3::up(), -90},
        {Vector3::forward(), Vector3::right(), Vector3::down(), -90},
        {Vector3::forward(), {1, 0, -1}, Vector3::up(), 135},
        {Vector3::forward(), {-1, 0, -1}, Vector3::up(), -135},
        {Vector3::forward(), Vector3::down(), Vector3::right(), 90},  // below the view is a positive pitch
        {Vector3::forward(), Vector3::up(), Vector3::right(), -90},
        {Vector3::forward(), {0, 0, 3}, Vector3::up(), 0},
        {Vector3::zero(), Vector3::right(), Vector3::up(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " about " << c.axis);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.degrees, 1e-4);
    }
    // Opposite vectors have a zero cross product, so the axis cannot decide the sign and only the
    // size is checked.
    EXPECT_NEAR(std::fabs(Vector3::SignedAngle(Vector3::forward(), Vector3::back(), Vector3::up())), 180, 1e-4);
}

TEST(VectorBasics, CrossProductFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
    // The three products are cyclic shifts of one another; swapping the operands of any of them
    // would give the opposite direction.
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
}

TEST(VectorBasics, NormalisedIsUnitOrZero) {
    EXPECT_TRUE(VecNear(Vector3{3, 0, -4}.Normalized(), {0.6f, 0, -0.8f}, 1e-7));
    EXPECT_TRUE(VecNear(Vector3{1e-3f, 0, 0}.Normalized(), Vector3::right(), 1e-7));
    EXPECT_EQ(Vector3::zero().Normalized(), Vector3::zero());
    // A length of 1e-7 counts as zero while 1e-3 above still normalises, so the cut-off lies
    // somewhere between the two.
    EXPECT_EQ((Vector3{1e-7f, 0, 0}).Normalized(), Vector3::zero());
}

TEST(VectorBasics, LerpClampsAndMoveTowardsNeverOvershoots) {
    const Vector3 a{0, 0, 0}, b{10, -20, 4};
    EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
    EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
    EXPECT_TRUE(VecNear(Vector3::Lerp(a, b, 0.25f), {2.5f, -5, 1}, 1e-6));
    // The target is 5 away, so a step of 2 covers two fifths of the way: (1.2, 1.6, 0). Steps of 5
    // and 50 below must land exactly on it.
    EXPECT_TRUE(VecNear(Vector3::MoveTowards(a, {3, 4, 0}, 2), {1.2f, 1.6f, 0}, 1e-6));
    EXPECT_EQ(Vector3::MoveTowards(a, {3, 4, 0}, 5), Vector3(3, 4, 0));
    EXPECT_EQ(Vector3::MoveTowards(a, {3, 4, 0}, 50), Vector3(3, 4, 0));
}

TEST(VectorBasics, ProjectionsSplitAVectorIntoAlongAndAcross) {
    // The normal has length 2 on purpose. The projection is (8 / 4) * n = (0, 4, 0); leaving out
    // the division by the squared length would give 16 in y.
    const Vector3 v{3, 4, 5}, n{0, 2, 0};
    EXPECT_TRUE(VecNear(Vector3::Project(v, n), {0, 4, 0}, 1e-6));
    EXPECT_TRUE(VecNear(Vector3::ProjectOnPlane(v, n), {3, 0, 5}, 1e-6));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
}

}  // namespace
