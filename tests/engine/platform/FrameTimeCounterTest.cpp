// The fps overlay's figures: one mean and worst frame time per interval, shown on a canvas above every other.
#include <gtest/gtest.h>

#include "engine/platform/FpsOverlay.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestHarness.h"

namespace Engine {
namespace {

TEST(FrameTimeCounter, GivesTheMeanAndWorstOfEachIntervalThenStartsOver) {
    FrameTimeCounter counter(0.1);
    // 0.02 + 0.05 = 0.07 s is still short of the 0.1 s interval; the third frame completes it. The
    // mean is 120 ms / 3 = 40 ms, and 1000 / 40 gives 25 fps.
    EXPECT_FALSE(counter.Add(0.02));
    EXPECT_FALSE(counter.Add(0.05));
    EXPECT_TRUE(counter.Add(0.05));  // 0.12 s gathered
    EXPECT_NEAR(counter.meanMilliseconds(), 40.0, 1e-9);
    EXPECT_NEAR(counter.worstMilliseconds(), 50.0, 1e-9);
    EXPECT_NEAR(counter.framesPerSecond(), 25.0, 1e-9);
    EXPECT_EQ(counter.Text(), "40.0 ms  25 fps (worst 50.0 ms)");
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(counter.Add(0.01));
    EXPECT_TRUE(counter.Add(0.05));
    // Six frames took 100 ms in all. Had the first interval's frames still counted, the mean would
    // be 220 / 9 ≈ 24.4 ms.
    EXPECT_NEAR(counter.meanMilliseconds(), 100.0 / 6.0, 1e-9);
    EXPECT_NEAR(counter.worstMilliseconds(), 50.0, 1e-9);
}

TEST(FpsOverlay, ShowsTheFiguresOnTheTopCanvasAndSurvivesSceneLoads) {
    Testing::TestWorld world;
    // The new scene is left empty, so a canvas found after the load is the overlay's.
    world.runtime().scenes.Register("Next", {{}, [](Scene&) {}});
    auto overlay = std::make_unique<FpsOverlay>();
    for (int i = 0; i < 16; ++i) overlay->AddFrame(1.0 / 60.0);
    EXPECT_EQ(overlay->text(), "16.7 ms  60 fps (worst 16.7 ms)");
    world.runtime().scenes.LoadSceneNow("Next");
    world.Frame();
    EXPECT_EQ(overlay->text(), "16.7 ms  60 fps (worst 16.7 ms)");
    Canvas* canvas = world.runtime().FindObjectOfType<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, FpsOverlay::SortingOrder);
    // Destroys the overlay while the world lives on; its canvas must be gone once another frame
    // has run.
    overlay.reset();
    world.Frame();
    EXPECT_EQ(world.runtime().FindObjectOfType<Canvas>(), nullptr);
}

}  // namespace
}  // namespace Engine
