// The same device on an OpenGL ES 3 context (the phone port's API): its shaders build with only the #version
// line changed, and a frame of sky, sea, a lit box, particles and a label draws as on the desktop.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderResources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/visual/GlContext.h"
#include "tests/visual/VisualWorld.h"

namespace Engine::Testing {
namespace {

class EsContext : public ::testing::Environment {
public:
    void SetUp() override { GlContext::RequestProfile(GlContext::Profile::Es30); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new EsContext);

TEST(GlesDevice, DrawsTheSceneAndTheUiOnAnEsContext) {
    VisualWorld v;
    ASSERT_TRUE(GlContext::Get(VisualWorld::Width, VisualWorld::Height)->isEs());
    v.PlaceCamera({0, 6, 0}, Quaternion::Euler(8, 0, 0));
    v.AddRenderer("vt_sea_grid", "vt_sea", {0, 0, 0});
    v.AddRenderer("vt_box", "vt_red", {2, 3, 20});
    v.AddRenderer("vt_box", "vt_grey", {-3, 3, 20}, Quaternion::Euler(0, 30, 0), {2, 2, 2});
    auto& fx = v.world.Create("fx").AddComponent<ParticleSystem>();
    fx.transform().SetPosition({0, 4, 20});
    fx.Play();
    auto& canvas = v.world.Create("hud").AddComponent<Canvas>();
    auto& label = v.world.Create("label", &canvas.transform());
    label.AddComponent<RectTransform>().sizeDelta = {600, 120};
    auto& text = label.AddComponent<Text>();
    text.text = "开火";
    text.fontSize = 100;
    text.color = {1, 1, 0, 1};
    v.Draw();
    v.Save("gles");
    EXPECT_TRUE(v.AtScreenPoint(v.camera->WorldToScreenPoint({2, 3, 20})).r > 200);
    const Rgb sky = v.At(VisualWorld::Width / 2, VisualWorld::Height - 2);
    EXPECT_GT(sky.b, sky.r);
    const Rect r = label.GetComponent<RectTransform>()->ScreenRect();
    const int yellow = v.Count(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                               static_cast<int>(r.y + r.height),
                               [](Rgb c) { return c.r > 200 && c.g > 200 && c.b < 80; });
    EXPECT_GT(yellow, 30) << "the label's glyphs";
}

}  // namespace
}  // namespace Engine::Testing
