// The UI as the GL device draws it over the scene: a radial fill inks exactly its slice, and a Chinese label
// puts its ink inside its rectangle and none outside.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/visual/VisualWorld.h"

namespace Engine::Testing {
namespace {

class UiVisual : public ::testing::Test {
protected:
    UiVisual() { v.camera->SetEnabled(false); }  // no camera: the UI over the plain fog colour

    // Creates the canvas on the first call and parents each element to it. The caller adds the
    // Image or Text through the returned rect's gameObject().
    RectTransform& Element(const std::string& name, Vector2 size) {
        if (!canvas) canvas = &v.world.Create("hud").AddComponent<Canvas>();
        auto& o = v.world.Create(name, &canvas->transform());
        auto& rect = o.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        return rect;
    }
    // Whether a pixel differs from the empty background.
    bool Inked(Rgb c) const {
        // Sums the differences of the three channels: 8 in each gives 24 and is still background,
        // while 9, 8 and 8 give 25 and count as ink. `background` is black until a test samples
        // it, so sample it after Draw() and before counting.
        return std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 24;
    }

    VisualWorld v;
    Canvas* canvas = nullptr;
    Rgb background;
};

TEST_F(UiVisual, ARadialFillOfAQuarterFromTheTopClockwiseInksTheUpperRightQuadrantOnly) {
    RectTransform& rect = Element("dial", {700, 700});
    auto& image = rect.gameObject().AddComponent<Image>();
    image.color = {1, 0, 0, 1};
    image.type = Image::Type::Filled;
    image.fillMethod = Image::FillMethod::Radial360;
    image.fillOrigin = Image::Radial360Top;
    image.fillClockwise = true;
    image.SetFillAmount(0.25f);
    v.Draw();
    v.Save("radial_quarter");
    background = v.At(2, 2);
    const Rect r = rect.ScreenRect();
    const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
    const int cx = static_cast<int>(r.center().x), cy = static_cast<int>(r.center().y);
    const int x1 = static_cast<int>(r.x + r.width), y1 = static_cast<int>(r.y + r.height);
    constexpr int Edge = 2;  // pixels along the slice's straight edges may be partly covered
    auto inked = [this](Rgb c) { return Inked(c); };
    // The size of the area counted next, trimmed by Edge on all four sides. If the quadrant were
    // 50 by 50 pixels, this would be 46 * 46 = 2116, and more than 2010 would have to be inked.
    const int quadrant = (x1 - cx - 2 * Edge) * (y1 - cy - 2 * Edge);
    EXPECT_GT(v.Count(cx + Edge, cy + Edge, x1 - Edge, y1 - Edge, inked), quadrant * 95 / 100) << "upper right";
    // Screen y grows upwards, so rows above cy are the upper half. These three counts reach the
    // element's outer edges and skip only the strips beside the centre lines.
    EXPECT_EQ(v.Count(x0, cy + Edge, cx - Edge, y1, inked), 0) << "upper left";
    EXPECT_EQ(v.Count(x0, y0, cx - Edge, cy - Edge, inked), 0) << "lower left";
    EXPECT_EQ(v.Count(cx + Edge, y0, x1, cy - Edge, inked), 0) << "lower right";
}

TEST_F(UiVisual, AChineseLabelPutsInkInsideItsRectangleAndNoneOutside) {
    RectTransform& rect = Element("label", {900, 160});
    auto& text = rect.gameObject().AddComponent<Text>();
    text.text = "敌方空中力量来袭";
    text.fontSize = 72;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = {0.1f, 0.1f, 0.1f, 1};
    v.Draw();
    v.Save("chinese_label");
    background = v.At(2, 2);
    const Rect r = rect.ScreenRect();
    // Rounds outwards so that a partly covered border pixel counts as inside: edges at 10.4 and
    // 90.2 become 10 and the exclusive bound 91.
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
    auto inked = [this](Rgb c) { return Inked(c); };
    const int inside = v.Count(x0, y0, x1, y1, inked);
    const int everywhere = v.Count(0, 0, VisualWorld::Width, VisualWorld::Height, inked);
    // Strokes cover only part of the box, so a twentieth of its area is enough to show that glyphs
    // were drawn.
    EXPECT_GT(inside, (x1 - x0) * (y1 - y0) / 20) << "the glyphs' strokes";
    EXPECT_EQ(everywhere - inside, 0) << "ink outside the label's rectangle";
}

}  // namespace
}  // namespace Engine::Testing
