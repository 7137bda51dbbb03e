// Reading Euler angles back from rotations: range, wrapping, equivalent triples and looking straight up or down.
#include <gtest/gtest.h>

#include <random>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using namespace MathTest;

::testing::AssertionResult InTurnRange(Vector3 e) {
    for (int i = 0; i < 3; ++i)
        if (!(e[i] >= 0.0f && e[i] < 360.0f)) return ::testing::AssertionFailure() << e << " leaves [0, 360)";
    return ::testing::AssertionSuccess();
}

TEST(EulerAngles, ReadsBackNormalisedAnglesFromATable) {
    struct Case { Vector3 written, read; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{-30, 0, 0}, {330, 0, 0}},       {{0, -30, 0}, {0, 330, 0}},
        {{0, 0, -30}, {0, 0, 330}},       {{30, 45, 60}, {30, 45, 60}},     {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},        {{0, 720, 0}, {0, 0, 0}},         {{400, 0, 0}, {40, 0, 0}},
        {{0, 0, 725}, {0, 0, 5}},         {{0, -360, 0}, {0, 0, 0}},        {{10, 200, 300}, {10, 200, 300}},
        {{-45, 1000, -1000}, {315, 280, 80}}, {{60, 359.5f, 0.5f}, {60, 359.5f, 0.5f}},
        // A pitch past vertical is the same rotation as a smaller pitch seen from the other side.
        {{100, 0, 0}, {80, 180, 180}},    {{-120, 30, 0}, {300, 210, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "written " << c.written);
        const Vector3 read = Quaternion::Euler(c.written).EulerAngles();
        EXPECT_TRUE(InTurnRange(read));
        EXPECT_TRUE(AnglesNear(read, c.read, 1e-3));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(read), Quaternion::Euler(c.written), 1e-3));
    }
}

// Away from looking straight up or down the angles are unique, so the numbers themselves come back.
TEST(EulerAngles, RoundTripsManyTriplesAwayFromVertical) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> pitch(-85, 85), turn(-720, 720);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 written{pitch(rng), turn(rng), turn(rng)};
        SCOPED_TRACE(::testing::Message() << "written " << written);
        const Quaternion q = Quaternion::Euler(written);
        const Vector3 read = q.EulerAngles();
        ASSERT_TRUE(InTurnRange(read));
        ASSERT_TRUE(AnglesNear(read, written, 2e-3));
        ASSERT_TRUE(SameRotation(Quaternion::Euler(read), q, 1e-3));
    }
}

// A door opening about its hinge reads its own angle back every frame; the reading must follow it all the
// way to vertical without jumping ahead.
TEST(EulerAngles, PitchOnlyRotationsReadBackTheirPitchUpToVertical) {
    for (float written = 0; written <= 90.0f; written += 0.05f) {
        SCOPED_TRACE(written);
        const Vector3 read = Quaternion::Euler(written, 0, 0).EulerAngles();
        ASSERT_NEAR(read.x, written, 1e-3);
        ASSERT_TRUE(AnglesNear({0, read.y, read.z}, {0, 0, 0}, 1e-3));
    }
    EXPECT_TRUE(AnglesNear(Quaternion::Euler(90, 0, 0).EulerAngles(), {90, 0, 0}, 1e-4));
    EXPECT_TRUE(AnglesNear(Quaternion::Euler(-90, 0, 0).EulerAngles(), {270, 0, 0}, 1e-4));
}

// Near vertical, yaw and roll turn about almost the same axis; the reading must still be the same rotation.
TEST(EulerAngles, NearAndAtVerticalPitchTheReadingReproducesTheRotation) {
    const float pitches[] = {89.0f, 89.5f, 89.8f, 89.9f, 89.99f, 89.999f, 90.0f, 90.001f, 90.1f,
                             -89.5f, -89.9f, -89.99f, -90.0f, 270.0f, 450.0f, -270.0f};
    for (float p : pitches) {
        for (Vector3 yawRoll : {Vector3{0, 30, 10}, Vector3{0, -150, 75}, Vector3{0, 200, -40}, Vector3{0, 0, 0}}) {
            const Vector3 written{p, yawRoll.y, yawRoll.z};
            SCOPED_TRACE(::testing::Message() << "written " << written);
            const Quaternion q = Quaternion::Euler(written);
            const Vector3 read = q.EulerAngles();
            EXPECT_TRUE(InTurnRange(read));
            EXPECT_TRUE(SameRotation(Quaternion::Euler(read), q, 1e-3));
            // Forward ends up where the written angles put it, however the reading splits yaw and roll.
            EXPECT_TRUE(VecNear(Quaternion::Euler(read) * Vector3::forward(), q * Vector3::forward(), 2e-5));
        }
    }
}

TEST(EulerAngles, StraightUpOrDownReadsAsPlusOrMinusNinetyPitch) {
    struct Case { Vector3 written; float pitchRead; };
    const Case cases[] = {{{90, 30, 10}, 90}, {{-90, 30, 10}, 270}, {{90, -100, 0}, 90}, {{-90, 0, 45}, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "written " << c.written);
        const Vector3 read = Quaternion::Euler(c.written).EulerAngles();
        EXPECT_TRUE(AnglesNear({read.x, 0, 0}, {c.pitchRead, 0, 0}, 1e-3));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(read), Quaternion::Euler(c.written), 1e-3));
    }
}

}  // namespace
