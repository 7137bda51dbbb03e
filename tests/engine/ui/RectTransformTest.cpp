// Rectangles on the canvas: layout from anchors, pivot and size, and conversions between screen and local points.
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace Engine::Testing {
namespace {

constexpr float Tol = 1e-3f;

void ExpectRect(const Rect& r, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(r.x, expected.x, Tol) << what;
    EXPECT_NEAR(r.y, expected.y, Tol) << what;
    EXPECT_NEAR(r.width, expected.width, Tol) << what;
    EXPECT_NEAR(r.height, expected.height, Tol) << what;
}

struct LayoutCase {
    const char* name;
    int screenWidth, screenHeight;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect screenRect;     // pixels
    Vector2 probe;       // a screen point inside
    Vector2 probeLocal;  // that point relative to the pivot, in canvas units
};

// Expected values worked out by hand: scale = screenHeight / 1080, the canvas is screenWidth / scale units wide.
const LayoutCase layoutCases[] = {
    {"bottom-left corner, pivot top-left, 1920x1080", 1920, 1080, {0, 0}, {0, 0}, {0, 1}, {400, 200}, {100, 300},
     {100, 100, 400, 200}, {150, 250}, {50, -50}},
    {"bottom-left corner, pivot top-left, 1280x720", 1280, 720, {0, 0}, {0, 0}, {0, 1}, {400, 200}, {100, 300},
     {66.6667f, 66.6667f, 266.6667f, 133.3333f}, {100, 166.6667f}, {50, -50}},
    {"centre, pivot bottom-right, 1920x1080", 1920, 1080, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {200, 100}, {-20, 40},
     {740, 580, 200, 100}, {900, 600}, {-40, 20}},
    {"centre, pivot bottom-right, 1280x720", 1280, 720, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {200, 100}, {-20, 40},
     {493.3333f, 386.6667f, 133.3333f, 66.6667f}, {600, 400}, {-40, 20}},
    {"top-right corner on a wide screen", 2560, 1080, {1, 1}, {1, 1}, {1, 1}, {300, 100}, {-10, -10},
     {2250, 970, 300, 100}, {2500, 1000}, {-50, -70}},
    {"stretched with a margin, 1280x720", 1280, 720, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {0, 0},
     {33.3333f, 33.3333f, 1213.3333f, 653.3333f}, {40, 40}, {-900, -480}},
};

TEST(RectTransformLayout, ScreenAndLocalPointsAtSeveralResolutions) {
    for (const LayoutCase& c : layoutCases) {
        UiTestWorld ui(c.screenWidth, c.screenHeight);
        Canvas& canvas = ui.MakeCanvas("canvas");
        auto& rect = ui.world.Create("element", &canvas.transform()).AddComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.sizeDelta = c.sizeDelta;
        rect.SetAnchoredPosition(c.anchoredPosition);

        // Placed with its parent's rectangle measured beforehand (as a row of siblings is), an element lands on
        // the very spot the layout walk gives.
        auto& sibling = ui.world.Create("sibling", &canvas.transform()).AddComponent<RectTransform>();
        sibling.anchorMin = c.anchorMin;
        sibling.anchorMax = c.anchorMax;
        sibling.pivot = c.pivot;
        sibling.sizeDelta = c.sizeDelta;
        sibling.SetAnchoredPosition(c.anchoredPosition, canvas.GetComponent<RectTransform>()->rect());
        EXPECT_EQ(sibling.transform().localPosition(), rect.transform().localPosition()) << c.name;
        EXPECT_EQ(sibling.anchoredPosition(), c.anchoredPosition) << c.name;

        EXPECT_NEAR(canvas.scaleFactor(), c.screenHeight / 1080.0f, 1e-6f) << c.name;
        ExpectRect(rect.ScreenRect(), c.screenRect, c.name);
        float scale = canvas.scaleFactor();
        Rect r = c.screenRect;
        ExpectRect(rect.CanvasRect(), {r.x / scale, r.y / scale, r.width / scale, r.height / scale}, c.name);

        Vector2 local;
        ASSERT_TRUE(rect.ScreenPointToLocalPoint(c.probe, local)) << c.name;
        EXPECT_NEAR(local.x, c.probeLocal.x, Tol) << c.name;
        EXPECT_NEAR(local.y, c.probeLocal.y, Tol) << c.name;
        Vector2 back = rect.LocalPointToScreenPoint(c.probeLocal);
        EXPECT_NEAR(back.x, c.probe.x, Tol) << c.name;
        EXPECT_NEAR(back.y, c.probe.y, Tol) << c.name;

        EXPECT_TRUE(rect.Contains(c.probe)) << c.name;
        EXPECT_TRUE(rect.Contains(r.min() + Vector2{0.01f, 0.01f})) << c.name;
        EXPECT_FALSE(rect.Contains(r.max() + Vector2{0.01f, -1})) << c.name << ": right of the rectangle";
        EXPECT_FALSE(rect.Contains(r.min() - Vector2{0, 0.01f})) << c.name << ": below the rectangle";
    }
}

// An element's own scale and rotation (pressed buttons, turning markers) change where it catches the pointer.
TEST(RectTransformLayout, ScaleAndRotationOfTheElementApply) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& bar = ui.Element("bar", canvas.transform(), {0, 0}, {200, 20});
    auto& rect = *bar.GetComponent<RectTransform>();
    EXPECT_TRUE(rect.Contains({960 + 80, 540}));
    EXPECT_FALSE(rect.Contains({960, 540 + 80}));

    bar.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    EXPECT_FALSE(rect.Contains({960 + 80, 540}));
    EXPECT_TRUE(rect.Contains({960, 540 + 80}));
    EXPECT_TRUE(rect.Contains({960, 540 - 80}));

    bar.transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(rect.Contains({960, 540 + 80}));
    EXPECT_TRUE(rect.Contains({960, 540 + 40}));
}

// Code that places an element through its Transform keeps that place; a resize then keeps it relative to the anchors.
TEST(RectTransformLayout, DirectLocalPositionIsKeptAndFollowsTheAnchorsOnResize) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& rect = ui.world.Create("dot", &canvas.transform()).AddComponent<RectTransform>();
    rect.SetAnchor({0, 0});
    rect.pivot = {0, 0};
    rect.sizeDelta = {10, 10};
    rect.SetAnchoredPosition({5, 5});
    rect.transform().SetLocalPosition({0, 0, 0});  // the canvas centre

    ExpectRect(rect.ScreenRect(), {960, 540, 10, 10}, "after the direct write");
    EXPECT_NEAR(rect.anchoredPosition().x, 960, Tol);
    ui.world.Frame();
    ExpectRect(rect.ScreenRect(), {960, 540, 10, 10}, "a frame later");

    ui.input.SetScreenSize(2560, 1080);  // wider: the bottom-left anchor stays, the canvas centre moves
    ExpectRect(rect.ScreenRect(), {960, 540, 10, 10}, "after the resize");
    EXPECT_NEAR(rect.transform().localPosition().x, 960 - 1280, Tol);
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

TEST(RectTransform, AFreshElementSitsAtItsAnchorWithoutBeingPlaced) {
    UiTestWorld ui;
    auto& canvas = ui.MakeCanvas("c");
    auto& o = ui.world.Create("corner", &canvas.transform());
    auto& rect = o.AddComponent<RectTransform>();
    rect.SetAnchor({0, 0});
    rect.pivot = {0, 0};
    rect.sizeDelta = {200, 100};
    Rect r = rect.ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_EQ(rect.anchoredPosition(), Vector2::zero());
}

// The parent's rectangle and the object's own canvas are remembered between layouts; a rectangle or a canvas
// that comes or goes later still counts in the next one.
TEST(RectTransform, LayoutFollowsRectanglesAndCanvasesAddedOrDestroyedLater) {
    UiTestWorld ui;
    auto& canvas = ui.MakeCanvas("c");
    auto& holder = ui.world.Create("holder", &canvas.transform());
    auto& dot = ui.world.Create("dot", &holder.transform()).AddComponent<RectTransform>();
    dot.SetAnchor({0, 0});
    dot.sizeDelta = {10, 10};
    dot.SetAnchoredPosition({0, 0});
    EXPECT_EQ(dot.parentRect(), nullptr);
    EXPECT_FLOAT_EQ(dot.transform().localPosition().x, 0);  // no parent rectangle: the anchor is its origin

    auto& box = holder.AddComponent<RectTransform>();
    box.sizeDelta = {200, 100};
    dot.SetAnchoredPosition({0, 0});
    EXPECT_EQ(dot.parentRect(), &box);
    EXPECT_FLOAT_EQ(dot.transform().localPosition().x, -100);  // the box's bottom-left corner

    Destroy(&box);
    ui.world.Frame();
    dot.SetAnchoredPosition({0, 0});
    EXPECT_EQ(dot.parentRect(), nullptr);
    EXPECT_FLOAT_EQ(dot.transform().localPosition().x, 0);

    // A screen canvas added to the holder makes it the screen's rectangle (1 920 × 1 080 canvas units).
    holder.AddComponent<RectTransform>();
    ui.world.Frame();
    EXPECT_FLOAT_EQ(holder.GetComponent<RectTransform>()->size().x, 100);
    holder.AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(holder.GetComponent<RectTransform>()->size().x, 1920);
    dot.SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(dot.transform().localPosition().x, -960);
}

// Layouts are measured from the top of the chain: a change of an ancestor's size or pivot, also one above an
// object without a rectangle, reaches the corners and the pointer's hit test of the element below.
TEST(RectTransform, ChangesAboveReachCornersAndHitsThroughAPlainObject) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("c");
    auto& panel = ui.world.Create("panel", &canvas.transform()).AddComponent<RectTransform>();
    panel.anchorMin = {0, 0};
    panel.anchorMax = {1, 1};
    panel.sizeDelta = {-200, -100};
    auto& holder = ui.world.Create("holder", &panel.transform());  // no rectangle: sits at the panel's pivot
    auto& inner = ui.world.Create("inner", &holder.transform()).AddComponent<RectTransform>();
    inner.sizeDelta = {400, 200};
    inner.SetAnchoredPosition({100, 0});
    auto& leafObject = ui.world.Create("leaf", &inner.transform());
    auto& leaf = leafObject.AddComponent<RectTransform>();
    leaf.anchorMin = {0, 0};
    leaf.anchorMax = {1, 1};
    leaf.pivot = {0, 0};
    leaf.sizeDelta = {-20, -20};
    leaf.SetAnchoredPosition({10, 10});
    leafObject.AddComponent<Image>();
    ui.Record(leafObject);
    ExpectRect(leaf.ScreenRect(), {870, 450, 380, 180}, "as built");

    inner.sizeDelta = {600, 300};  // the leaf stretches with it
    ui.Click({800, 420});
    EXPECT_EQ(ui.log, (std::vector<std::string>{"leaf:Down", "leaf:Up", "leaf:Click"}));
    ExpectRect(leaf.ScreenRect(), {770, 400, 580, 280}, "inner resized");

    panel.pivot = {0.25f, 0.25f};  // the panel moves, and the plain holder and all below with it
    ExpectRect(leaf.ScreenRect(), {290, 130, 580, 280}, "panel moved");
    ui.log.clear();
    ui.Click({800, 420});
    EXPECT_TRUE(ui.log.empty());
    ui.Click({300, 140});
    EXPECT_EQ(ui.log, (std::vector<std::string>{"leaf:Down", "leaf:Up", "leaf:Click"}));
}

}  // namespace
}  // namespace Engine::Testing
