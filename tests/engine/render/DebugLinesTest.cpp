// The debug-lines model: lifetimes counted in rendered frames, the circle and sphere shapes, and Clear.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/render/DebugLines.h"
#include "tests/support/TestHarness.h"

namespace Engine {
namespace {

// Adds debug lines, steps a test world in fixed frames and reads back the list the service still
// holds. Two tests follow lifetimes as frames are run, with game time moving and stopped. The
// third checks shapes right after the calls, with no frame between, since their pieces land in the
// same list as single lines.
constexpr float Frame = 1.0f / 60;

TEST(DebugLines, ALineStaysForItsLifetimeAndAZeroLifetimeForOneFrame) {
    Testing::TestWorld world(1, Frame);
    DebugLines& lines = DebugLines::Get();
    EXPECT_EQ(&lines, &DebugLines::Get()) << "one service per runtime";
    lines.AddLine({0, 0, 0}, {1, 0, 0}, Color{1, 0, 0, 1});
    lines.AddLine({0, 0, 0}, {0, 1, 0}, Color{0, 1, 0, 1}, 0.5f);
    ASSERT_EQ(lines.Lines().size(), 2u);
    EXPECT_EQ(lines.Lines()[0].end, (Vector3{1, 0, 0}));
    EXPECT_EQ(lines.Lines()[0].color, (Color{1, 0, 0, 1}));

    world.Frame();
    ASSERT_EQ(lines.Lines().size(), 1u) << "the one-frame line is gone after its frame was rendered";
    EXPECT_FLOAT_EQ(lines.Lines()[0].duration, 0.5f);
    world.Frames(28);  // 29 frames = 0.483 s
    EXPECT_EQ(lines.Lines().size(), 1u);
    // 31 frames in all. The 30th falls right on half a second, where float rounding could tip it
    // either way, so the checks sit at 29 and 31.
    world.Frames(2);
    EXPECT_TRUE(lines.Lines().empty()) << "gone once half a second of frames was rendered";
}

TEST(DebugLines, LifetimeRunsOnWhileGameTimeIsPaused) {
    Testing::TestWorld world(1, Frame);
    DebugLines& lines = DebugLines::Get();
    Time::SetTimeScale(0);
    lines.AddLine({}, {1, 1, 1}, Color::white(), 0.1f);
    // 0.1 s is 6 frames at this step, so 7 are past the end.
    world.Frames(7);
    EXPECT_TRUE(lines.Lines().empty());
}

TEST(DebugLines, CircleGoesThroughItsPointsAndClosesAndSphereHasThreeCircles) {
    Testing::TestWorld world;
    DebugLines& lines = DebugLines::Get();
    const Vector3 c{10, 2, -5};
    const float r = 4;
    const int n = 8;
    lines.AddCircle(c, r, Color::white(), n);
    ASSERT_EQ(lines.Lines().size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
        float a = 2 * std::numbers::pi_v<float> * float(i) / float(n);
        // The circle lies flat in XZ and starts on its +X side: i = 2 is a quarter turn and gives
        // (10, 2, -1).
        Vector3 expected = c + Vector3{std::cos(a) * r, 0, std::sin(a) * r};
        EXPECT_NEAR(Vector3::Distance(lines.Lines()[std::size_t(i)].start, expected), 0, 1e-4f) << i;
        if (i > 0) {
            EXPECT_EQ(lines.Lines()[std::size_t(i)].start, lines.Lines()[std::size_t(i - 1)].end);
        }
    }
    // Inner joints must match exactly, but sin(2 pi) in floats is not quite 0, so the last one
    // gets a tolerance.
    EXPECT_NEAR(Vector3::Distance(lines.Lines().back().end, lines.Lines().front().start), 0, 1e-4f) << "closed";

    lines.Clear();
    lines.AddCircle(c, r, Color::white(), 0);
    lines.AddCircle(c, r, Color::white(), -3);
    EXPECT_TRUE(lines.Lines().empty()) << "no pieces, nothing drawn";

    lines.AddSphere(c, r, Color::white(), 12);
    // 3 circles of 12 pieces.
    ASSERT_EQ(lines.Lines().size(), 36u);
    for (const DebugLine& line : lines.Lines()) EXPECT_NEAR(Vector3::Distance(line.start, c), r, 1e-4f);
}

}  // namespace
}  // namespace Engine
