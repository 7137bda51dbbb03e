// Turning from one rotation toward another: normalised linear interpolation, spherical interpolation and
// turning by at most a number of degrees.
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using namespace MathTest;

// Compares the two blends, Lerp and Slerp, and the stepped turn RotateTowards against rotations
// whose result is known beforehand. Nearly every check goes through SameRotation with a small
// tolerance, because a quaternion and its negation describe one rotation; Negated supplies that
// second form by flipping all four components. The first two tests share the fixed end points
// kFrom and kTo, while the others build their own.
Quaternion Negated(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

const Quaternion kFrom = Quaternion::Euler(20, -40, 5);
const Quaternion kTo = Quaternion::Euler(-10, 100, 30);

TEST(QuaternionLerp, ClampsTheFactorToTheEnds) {
    struct Case { float t; const Quaternion* expected; };
    // Factors just outside the range, such as -0.001, and far outside it, such as 100, must give
    // the same result as the nearer end, for both kinds of blend.
    const Case cases[] = {{-1, &kFrom}, {-0.001f, &kFrom}, {0, &kFrom}, {1, &kTo}, {1.5f, &kTo}, {2, &kTo}, {100, &kTo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(kFrom, kTo, c.t), *c.expected, 1e-4));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(kFrom, kTo, c.t), *c.expected, 1e-4));
    }
}

TEST(QuaternionLerp, ResultIsNormalisedAndMovesSteadilyTowardTheTarget) {
    const double total = RotationDistanceDeg(kFrom, kTo);
    double previous = 0;
    for (int i = 0; i <= 50; ++i) {
        const float t = i / 50.0f;
        SCOPED_TRACE(t);
        const Quaternion q = Quaternion::Lerp(kFrom, kTo, t);
        EXPECT_NEAR(Norm(q), 1.0, 1e-6);
        const double travelled = RotationDistanceDeg(kFrom, q);
        // Each sample may fall behind the previous one by only 1e-4 degrees, which absorbs
        // rounding while still catching a blend that runs backwards.
        EXPECT_GE(travelled, previous - 1e-4);
        EXPECT_NEAR(travelled + RotationDistanceDeg(q, kTo), total, 1e-3);  // stays on the arc between them
        previous = travelled;
    }
}

TEST(QuaternionLerp, HalfwayIsTheMiddleOfTheShorterArc) {
    const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up());
    struct Case { Quaternion a, b, middle; };
    const Case cases[] = {
        {Quaternion::identity(), yaw90, Quaternion::AngleAxis(45, Vector3::up())},
        // -q is the same rotation as q; the blend must not take the long way round.
        {Quaternion::identity(), Negated(yaw90), Quaternion::AngleAxis(45, Vector3::up())},
        // From 170 to 190 degrees of yaw goes through 180, not back through 0.
        {Quaternion::AngleAxis(170, Vector3::up()), Quaternion::AngleAxis(-170, Vector3::up()),
         Quaternion::AngleAxis(180, Vector3::up())},
        {Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), Quaternion::identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b);
        // At one half the two blends agree by symmetry, so one expected middle serves both. At
        // other factors a normalised linear blend turns at an uneven rate and would need its own
        // value.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(c.a, c.b, 0.5f), c.middle, 1e-4));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, 0.5f), c.middle, 1e-4));
    }
}

TEST(QuaternionSlerp, TurnsAtAConstantRate) {
    const Quaternion target = Quaternion::AngleAxis(120, {1, 2, -1});
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
        SCOPED_TRACE(t);
        // The turn of 120 degrees is below 180, so the shorter arc is the direct one and a factor
        // of 0.25 must give exactly 30 degrees about the same axis.
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), target, t),
                                 Quaternion::AngleAxis(120 * t, {1, 2, -1}), 1e-3));
    }
}

TEST(QuaternionRotateTowards, TurnsByAtMostTheStepAndLandsExactly) {
    const Quaternion target = Quaternion::AngleAxis(90, Vector3::up());
    struct Case { float step; Quaternion expected; };
    // The steps fall short of the 90 degree gap, equal it, exceed it and vanish. A step of 500
    // must end at the target, not at 140, which is 500 less a full turn.
    const Case cases[] = {{30, Quaternion::AngleAxis(30, Vector3::up())},
                          {89.5f, Quaternion::AngleAxis(89.5f, Vector3::up())},
                          {90, target},
                          {500, target},
                          {0, Quaternion::identity()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity(), target, c.step), c.expected, 1e-3));
    }
}

}  // namespace
