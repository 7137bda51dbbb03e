// Scalar helpers: rounding game values to integers, wrapping angles, clamped interpolation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"

namespace {

using namespace Engine;

// Checks the scalar helpers against tables of inputs and expected results, chosen around ties,
// whole turns and range ends. The tests share no state, and each table row is traced so that a
// failure names its input. Angle results are compared with a small tolerance, while integer
// rounding must match exactly.
TEST(MathfRoundToInt, RoundsToNearestWithHalvesToEven) {
    struct Case { float v; int expected; };
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2},   {2.5f, 2},     {3.5f, 4},     {-0.5f, 0},    {-1.5f, -2},  {-2.5f, -2},
        {0.0f, 0},   {1.4f, 1},   {1.6f, 2},     {-1.4f, -1},   {-1.6f, -2},   {7.0f, 7},    {99.999f, 100},
        // Just below a half must not be pushed over by adding 0.5 in float.
        {0.49999997f, 0}, {0.50000006f, 1}, {-0.49999997f, 0},
        {1000000.5f, 1000000}, {1000001.5f, 1000002}, {16777216.0f, 16777216},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected);
        EXPECT_EQ(Mathf::RoundToInt(double(c.v)), c.expected);
    }
    // The argument must stay a double: narrowed to float, 2.5000000001 becomes 2.5 and would round
    // to the even 2.
    EXPECT_EQ(Mathf::RoundToInt(2.5000000001), 3);
    EXPECT_EQ(Mathf::RoundToInt(-2.4999999999), -2);
}

TEST(MathfNormalizeAngle360, WrapsIntoOneTurn) {
    struct Case { float degrees, expected; };
    // Large inputs lose whole turns first: 1e6 - 2777 × 360 = 280, and -720.25 leaves -0.25, which
    // wraps to 359.75.
    const Case cases[] = {
        {0, 0},         {360, 0},     {-360, 0},      {720, 0},       {-30, 330},     {-390, 330},
        {370, 10},      {359.5f, 359.5f}, {-0.25f, 359.75f}, {3600.5f, 0.5f}, {-720.25f, 359.75f}, {180, 180},
        {-180, 180},    {1e6f, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(Mathf::NormalizeAngle360(c.degrees), c.expected, 1e-3);
    }
}

TEST(MathfNormalizeAngle360, StaysBelowAFullTurnAndNeverReadsMinusZero) {
    // Floats just below 360 are about 3e-5 apart, so adding 360 to -1e-7f rounds to exactly 360,
    // outside the range. Signed zero needs signbit, because -0.0f == 0.0f is true.
    for (float degrees : {-1e-7f, -1e-5f, -3e-5f, 359.99999f, -360.00003f, 720.0f, -0.0f, -360.0f, -1080.0f}) {
        SCOPED_TRACE(degrees);
        const float a = Mathf::NormalizeAngle360(degrees);
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
        EXPECT_FALSE(a == 0.0f && std::signbit(a)) << "a heading display would print -0";
    }
}

TEST(MathfDeltaAngle, IsTheShortestSignedTurn) {
    struct Case { float current, target, expected; };
    // An exact half turn reads as +180, not -180. From 1000 to -1000 is -2000 degrees, and adding
    // six turns gives 160.
    const Case cases[] = {
        {10, 350, -20},  {350, 10, 20},   {0, 170, 170},   {0, 190, -170},  {0, 180, 180},   {-45, 45, 90},
        {720, 10, 10},   {90, -270, 0},   {1000, -1000, 160}, {0, -90, -90}, {359, 1, 2},     {1, 359, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " to " << c.target);
        const float d = Mathf::DeltaAngle(c.current, c.target);
        EXPECT_NEAR(d, c.expected, 1e-3);
        EXPECT_GE(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathfInterpolation, ClampsTheFactorAndTheResult) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, 0.25f), 3);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, -1), 2);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, 3), 6);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 6, 3), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 6, 10), 1);
    // An empty range has no width to divide by; the result is 0, not NaN.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 4, 4), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
}

}  // namespace
