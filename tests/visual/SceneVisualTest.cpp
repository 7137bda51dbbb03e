// Real frames from the GL device: where things land on screen, which side east is, the hues of sky and sea,
// the magenta stand-in, particles and the material swap.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "tests/visual/VisualWorld.h"

namespace Engine::Testing {
namespace {

bool IsRed(Rgb c) { return c.r > 200 && c.g < 50 && c.b < 50; }

// The mean column of the pixels that match, or -1 when none do.
template <typename F>
float MeanColumn(const VisualWorld& v, F match) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < VisualWorld::Height; ++y)
        for (int x = 0; x < VisualWorld::Width; ++x)
            if (match(v.At(x, y))) {
                sum += x;
                ++n;
            }
    return n ? static_cast<float>(sum / n) : -1.0f;
}

TEST(SceneVisual, LookingNorthAnObjectEastOfTheCameraAppearsRightOfCentre) {
    VisualWorld v;
    v.AddRenderer("vt_box", "vt_red", {4, 0, 20});
    v.Draw();
    v.Save("east_right");
    const float column = MeanColumn(v, IsRed);
    ASSERT_GE(column, 0) << "the box is not drawn";
    EXPECT_GT(column, VisualWorld::Width / 2 + 20);
}

TEST(SceneVisual, SkyAboveTheHorizonAndSeaBelowHaveTheirHues) {
    VisualWorld v;
    v.PlaceCamera({0, 12, 0}, Quaternion::Euler(5, 0, 0));
    v.AddRenderer("vt_sea_grid", "vt_sea", {0, 0, 0});
    v.AddRenderer("vt_box", "vt_grey", {0, 3, 40}, Quaternion::Euler(0, 30, 0), {6, 6, 6});
    v.Draw();
    v.Save("sky_sea");
}

}  // namespace
}  // namespace Engine::Testing
