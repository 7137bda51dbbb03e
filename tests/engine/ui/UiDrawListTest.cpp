// The UI draw list: canvas order shared with pointer routing, where images, fills, sprites and text land in
// window pixels, and world-space canvases.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace Engine::Testing {
namespace {

// Lays out small UI scenes in a headless world, builds their draw list and measures the geometry
// that comes out. The fixture holds the world and one reusable list; a build refills the list, and
// its batches are then resolved through the shared index and vertex arrays into plain triangles.
// Screen and world batches go through the same conversion, so a test can read either after one
// build. Expected positions come from the layout's own rectangles or from hand-worked numbers,
// while area and sampled coverage check shapes without fixing how they are split into triangles.
// The sprite atlas is process-wide state, so it is cleared before and after each test.
struct Triangle {
    std::array<Vector3, 3> p;
    std::array<Vector2, 3> uv;
    Color color;
    int texture;
    // Half the cross product of the two edges leaving p[0], with z ignored. It is positive for
    // counter-clockwise corners with y up: (0,0), (2,0), (0,2) gives 0.5 * (2 * 2 - 0 * 0) = 2.
    float SignedArea() const { return 0.5f * ((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)); }
    // The point is inside when it lies on the same side of all three edges. Both signs are
    // accepted, so winding does not matter here, and a point exactly on an edge counts as inside.
    bool Contains(Vector2 q) const {
        auto side = [&](Vector3 a, Vector3 b) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
        float d0 = side(p[0], p[1]), d1 = side(p[1], p[2]), d2 = side(p[2], p[0]);
        return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    }
};

// Keeps batch order and then index order, so a triangle's place in the result is its place in the
// drawing order. Each batch's index count has to be a multiple of three, and indices address the
// whole vertex array rather than a part owned by the batch.
std::vector<Triangle> TrianglesOf(const UiDrawList& list, const std::vector<UiBatch>& batches) {
    std::vector<Triangle> out;
    for (const UiBatch& b : batches)
        for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; i += 3) {
            Triangle t{};
            for (int k = 0; k < 3; ++k) {
                const UiVertex& v = list.vertices[list.indices[i + k]];
                t.p[k] = v.position;
                t.uv[k] = v.uv;
                // Each corner overwrites the last, so the third corner's colour stands for the
                // whole triangle. That is enough while a triangle has a single colour.
                t.color = v.color;
            }
            t.texture = b.texture;
            out.push_back(t);
        }
    return out;
}

// Sums absolute areas, so triangles of opposite winding cannot cancel out. Overlapping triangles
// count twice, which lets this expose overlaps that the coverage sampling cannot see.
float TotalArea(const std::vector<Triangle>& triangles) {
    float area = 0;
    for (const Triangle& t : triangles) area += std::fabs(t.SignedArea());
    return area;
}

// The covered share of each quadrant of `r` (lower-left, lower-right, upper-right, upper-left), by sampling.
std::array<float, 4> QuadrantCoverage(const std::vector<Triangle>& triangles, Rect r) {
    // An even number splits cleanly into halves: each quadrant gets 32 × 32 = 1024 samples.
    constexpr int N = 64;
    std::array<int, 4> hits{}, samples{};
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            // Samples sit at cell centres, so none falls on the rectangle's border or on the lines
            // between quadrants: column 31 is at 31.5/64 of the width and column 32 at 32.5/64.
            Vector2 q{r.x + (i + 0.5f) * r.width / N, r.y + (j + 0.5f) * r.height / N};
            bool right = i >= N / 2, upper = j >= N / 2;
            int quadrant = upper ? (right ? 2 : 3) : (right ? 1 : 0);
            ++samples[quadrant];
            for (const Triangle& t : triangles)
                if (t.Contains(q)) {
                    ++hits[quadrant];
                    // One hit per sample is enough; without the break, overlaps and shared edges
                    // could push a share above 1.
                    break;
                }
        }
    std::array<float, 4> share{};
    for (int k = 0; k < 4; ++k) share[k] = static_cast<float>(hits[k]) / samples[k];
    return share;
}

class UiDrawListTest : public ::testing::Test {
protected:
    UiDrawListTest() { SpriteAtlas::Global().Clear(); }
    ~UiDrawListTest() override { SpriteAtlas::Global().Clear(); }

    // Refills the same member on each call and returns a reference to it, so results of an earlier
    // build must be read or copied before the next one.
    const UiDrawList& Build() {
        BuildUiDrawList(ui.world.runtime(), list);
        return list;
    }
    // Both arguments are references into the same list, so the batches are read after Build has
    // filled them, whichever argument is evaluated first.
    std::vector<Triangle> Screen() { return TrianglesOf(Build(), list.screenBatches); }

    UiTestWorld ui{1280, 720};
    UiDrawList list;
};

TEST_F(UiDrawListTest, CanvasesDrawInTheOrderPointerInputUsesAndSiblingsInTransformOrder) {
    Canvas& a = ui.MakeCanvas("a", 0);
    Canvas& top = ui.MakeCanvas("top", 5);
    Canvas& c = ui.MakeCanvas("c", 0);
    Canvas& world = ui.MakeCanvas("world", 3);
    // Its order of 3 lies between the screen canvases, so it must show up in the full draw order
    // yet be missing from the list used for pointers.
    world.renderMode = Canvas::RenderMode::WorldSpace;
    ui.Element("w", world.transform(), {0, 0}, {10, 10});
    // Red identifies the canvas and green tells the front image from the back one, so a quad's
    // colour alone reveals which element it came from. The front is created second and is
    // therefore the later sibling.
    auto colourCanvas = [&](Canvas& canvas, float red) {
        auto& back = ui.Element(canvas.gameObject().name() + "-back", canvas.transform(), {0, 0}, {400, 400});
        back.GetComponent<Image>()->color = {red, 0, 0, 1};
        auto& front = ui.Element(canvas.gameObject().name() + "-front", canvas.transform(), {0, 0}, {200, 200});
        front.GetComponent<Image>()->color = {red, 1, 0, 1};
    };
    colourCanvas(a, 0.1f);
    colourCanvas(top, 0.5f);
    colourCanvas(c, 0.3f);
    // Both a and c have sorting order 0, so the order in which they were enabled has to separate
    // them.
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);  // enabled again: now above c

    std::vector<Canvas*> drawOrder = Canvas::InDrawOrder(ui.world.runtime());
    EXPECT_EQ(drawOrder, (std::vector<Canvas*>{&c, &a, &world, &top}));
    EXPECT_EQ(ui.events.CanvasesInDrawOrder(), (std::vector<Canvas*>{&c, &a, &top})) << "no world canvas";

    std::vector<Color> quadColours;
    std::vector<Triangle> screen = Screen();
    // Each plain image is one quad of two triangles, so every second triangle gives one colour per
    // image: three screen canvases with two images each make six.
    for (std::size_t i = 0; i < screen.size(); i += 2) quadColours.push_back(screen[i].color);
    const std::vector<Color> expected = {{0.3f, 0, 0, 1}, {0.3f, 1, 0, 1}, {0.1f, 0, 0, 1},
                                         {0.1f, 1, 0, 1}, {0.5f, 0, 0, 1}, {0.5f, 1, 0, 1}};
    EXPECT_EQ(quadColours, expected);
    // Reads the world batches left by the build inside Screen, without building again.
    EXPECT_EQ(TrianglesOf(list, list.worldBatches).size(), 2u);

    // Both recorded images cover the window's centre. The one on c sits under the top canvas, so
    // any entry from it in the log would mean that pointer order and draw order disagree.
    ui.Record(c.transform().Find("c-front")->gameObject());
    ui.Record(top.transform().Find("top-front")->gameObject());
    ui.Click({640, 360});
    EXPECT_EQ(ui.log, (std::vector<std::string>{"top-front:Down", "top-front:Up", "top-front:Click"}));
}

TEST_F(UiDrawListTest, RectanglesLandInWindowPixelsWithTintGroupAlphaAndNothingWhenHidden) {
    Canvas& canvas = ui.MakeCanvas("hud");
    auto& corner = ui.world.Create("corner", &canvas.transform());
    auto& rect = corner.AddComponent<RectTransform>();
    // Anchor and pivot are both the lower-right corner, so the offset of (-40, 40) moves the
    // square inwards from that corner of the window.
    rect.SetAnchor({1, 0});
    rect.pivot = {1, 0};
    rect.sizeDelta = {160, 160};
    rect.SetAnchoredPosition({-40, 40});
    auto& image = corner.AddComponent<Image>();
    image.color = {0.2f, 0.4f, 0.6f, 0.8f};
    image.tint = {0.5f, 1, 1, 1};
    corner.AddComponent<CanvasGroup>().alpha = 0.5f;

    std::vector<Triangle> t = Screen();
    ASSERT_EQ(t.size(), 2u);
    // 1280×720 is two thirds of the reference height: 160 units are 106.7 pixels, 40 units 26.7.
    float s = 720.0f / 1080.0f, right = 1280 - 40 * s, bottom = 40 * s;
    for (const Triangle& tri : t)
        for (Vector3 p : tri.p) {
            // Each corner must lie on one of the two vertical edges, about 1146.7 or 1253.3.
            // Corners collapsed onto one edge would pass this too, which is why the area is
            // checked afterwards.
            EXPECT_TRUE(std::fabs(p.x - right) < 0.01f || std::fabs(p.x - (right - 160 * s)) < 0.01f) << p.x;
            EXPECT_TRUE(std::fabs(p.y - bottom) < 0.01f || std::fabs(p.y - (bottom + 160 * s)) < 0.01f) << p.y;
            EXPECT_EQ(p.z, 0);
        }
    EXPECT_NEAR(TotalArea(t), 160 * s * 160 * s, 0.5f);
    // Colour, tint and group alpha multiply: red is 0.2 × 0.5 = 0.1 and alpha is 0.8 × 1 × 0.5 =
    // 0.4.
    EXPECT_NEAR(t[0].color.r, 0.1f, 1e-6);
    EXPECT_NEAR(t[0].color.a, 0.4f, 1e-6);
    EXPECT_EQ(t[0].texture, 0) << "plain colour: the white texture";
    EXPECT_GT(t[0].SignedArea(), 0) << "counter-clockwise";

    // Each way of hiding the image is undone before the next is checked, so only one cause is at
    // work whenever the list is expected to be empty.
    image.SetEnabled(false);
    EXPECT_TRUE(Screen().empty()) << "disabled image";
    image.SetEnabled(true);
    corner.SetActive(false);
    EXPECT_TRUE(Screen().empty()) << "inactive object";
    corner.SetActive(true);
    image.color.a = 0;
    EXPECT_TRUE(Screen().empty()) << "fully transparent";
    // The canvas is disabled before the alpha is restored, but no build happens in between, so at
    // the check the disabled canvas is the sole reason for an empty list.
    canvas.SetEnabled(false);
    image.color.a = 1;
    EXPECT_TRUE(Screen().empty()) << "disabled canvas";
}

TEST_F(UiDrawListTest, LinearFillsDrawExactlyTheVisibleFraction) {
    Canvas& canvas = ui.MakeCanvas("hud");
    auto& o = ui.Element("bar", canvas.transform(), {0, 0}, {300, 60});
    auto& image = *o.GetComponent<Image>();
    image.type = Image::Type::Filled;
    image.SetFillAmount(0.3f);
    struct Case {
        Image::FillMethod method;
        int origin;
    };
    const Case cases[] = {{Image::FillMethod::Horizontal, Image::OriginLeft},
                          {Image::FillMethod::Horizontal, Image::OriginRight},
                          {Image::FillMethod::Vertical, Image::OriginBottom},
                          {Image::FillMethod::Vertical, Image::OriginTop}};
    Rect full = o.GetComponent<RectTransform>()->ScreenRect();
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        Rect f = image.VisibleFraction();
        // Scales the fraction of the unit square to pixels. The bar is 200 × 40 pixels here, so a
        // fraction of {0, 0, 0.3, 1} would become its left 60 × 40 pixels.
        Rect expected{full.x + f.x * full.width, full.y + f.y * full.height, f.width * full.width, f.height * full.height};
        std::vector<Triangle> t = Screen();
        // A linear fill stays a single quad that is cut shorter, whichever side it starts from.
        ASSERT_EQ(t.size(), 2u);
        // The extremes start inverted, so the first vertex replaces both.
        Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
        for (const Triangle& tri : t)
            for (Vector3 p : tri.p) {
                min = {std::min(min.x, p.x), std::min(min.y, p.y)};
                max = {std::max(max.x, p.x), std::max(max.y, p.y)};
            }
        EXPECT_NEAR(min.x, expected.x, 1e-3);
        EXPECT_NEAR(min.y, expected.y, 1e-3);
        EXPECT_NEAR(max.x, expected.x + expected.width, 1e-3);
        EXPECT_NEAR(max.y, expected.y + expected.height, 1e-3);
    }
}

TEST_F(UiDrawListTest, RadialFillsCoverTheQuadrantsTheirArcSaysFromEveryOriginBothWays) {
    Canvas& canvas = ui.MakeCanvas("hud");
    auto& o = ui.Element("cooldown", canvas.transform(), {0, 0}, {300, 200});
    auto& image = *o.GetComponent<Image>();
    image.type = Image::Type::Filled;
    image.fillMethod = Image::FillMethod::Radial360;
    Rect r = o.GetComponent<RectTransform>()->ScreenRect();
    // Must stay in the index order that QuadrantCoverage uses, counter-clockwise from the lower
    // left.
    enum { LL, LR, UR, UL };
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        std::array<float, 4> coverage;  // LL, LR, UR, UL
    };
    // A quarter turn clockwise from the top fills the upper right. Bottom, counter-clockwise,
    // 0.625 passes the lower right and upper right (0.25 each) and then half of the upper left
    // (0.125). An eighth covers exactly half a quadrant although the rectangle is not square, so
    // its cut runs through the corner and not at a true 45 degrees.
    const Case cases[] = {
        {Image::Radial360Top, true, 0.25f, {0, 0, 1, 0}},     {Image::Radial360Top, false, 0.25f, {0, 0, 0, 1}},
        {Image::Radial360Right, true, 0.25f, {0, 1, 0, 0}},   {Image::Radial360Right, false, 0.25f, {0, 0, 1, 0}},
        {Image::Radial360Bottom, true, 0.25f, {1, 0, 0, 0}},  {Image::Radial360Bottom, false, 0.25f, {0, 1, 0, 0}},
        {Image::Radial360Left, true, 0.25f, {0, 0, 0, 1}},    {Image::Radial360Left, false, 0.25f, {1, 0, 0, 0}},
        {Image::Radial360Top, true, 0.75f, {1, 1, 1, 0}},     {Image::Radial360Left, false, 0.5f, {1, 1, 0, 0}},
        {Image::Radial360Top, true, 0.125f, {0, 0, 0.5f, 0}}, {Image::Radial360Bottom, false, 0.625f, {0, 1, 1, 0.5f}},
        {Image::Radial360Right, true, 1.0f, {1, 1, 1, 1}},    {Image::Radial360Right, true, 0.0f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        std::vector<Triangle> t = Screen();
        std::string what = "origin " + std::to_string(c.origin) + (c.clockwise ? " cw " : " ccw ") + std::to_string(c.amount);
        std::array<float, 4> coverage = QuadrantCoverage(t, r);
        // The tolerance is about 41 of 1024 samples, which leaves room for the 32 that lie along a
        // diagonal cut and may fall on either side.
        for (int q = 0; q < 4; ++q) EXPECT_NEAR(coverage[q], c.coverage[q], 0.04f) << what << " quadrant " << q;
        // The quadrants are equal in size, so the mean of their shares is the covered share of the
        // rectangle: (0 + 1 + 1 + 0.5) / 4 = 0.625. Comparing the summed area also rules out
        // overlapping triangles.
        float expectedArea = (c.coverage[0] + c.coverage[1] + c.coverage[2] + c.coverage[3]) / 4 * r.width * r.height;
        EXPECT_NEAR(TotalArea(t), expectedArea, 1.0f) << what;
        for (const Triangle& tri : t) {
            // Zero is allowed, so triangles without area may occur at the ends of the arc.
            EXPECT_GE(tri.SignedArea(), 0) << what << ": counter-clockwise";
            for (Vector3 p : tri.p) EXPECT_TRUE(r.x - 1e-3f <= p.x && p.x <= r.x + r.width + 1e-3f && r.y - 1e-3f <= p.y && p.y <= r.y + r.height + 1e-3f) << what;
        }
    }
}

TEST_F(UiDrawListTest, SpritesComeFromTheAtlasKeepTheirAspectAndAnUnknownOneIsMagentaWithOneWarning) {
    // A 4×2 sprite: left half red, right half blue.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x < 2 ? 255 : 0), 0, static_cast<std::uint8_t>(x < 2 ? 0 : 255), 255});
    SpriteAtlas& atlas = SpriteAtlas::Global();
    // Registering a sprite has to change the version, and the texture in the draw list must carry
    // the new value further down.
    std::uint64_t before = atlas.version();
    atlas.Register("flag", 4, 2, rgba);
    EXPECT_NE(atlas.version(), before);
    EXPECT_EQ(atlas.PixelSize("flag"), (Vector2{4, 2}));

    Canvas& canvas = ui.MakeCanvas("hud");
    auto& o = ui.Element("flag", canvas.transform(), {0, 0}, {300, 300});
    auto& image = *o.GetComponent<Image>();
    image.sprite = "flag";
    image.preserveAspect = true;
    std::vector<Triangle> t = Screen();
    ASSERT_EQ(t.size(), 2u);
    // Texture numbers above zero are one higher than the index into the list's textures: 1 refers
    // to textures[0], and 0 is kept for plain white.
    EXPECT_EQ(t[0].texture, 1);
    ASSERT_EQ(list.textures.size() >= 1, true);
    const UiTexture& tex = list.textures[0];
    EXPECT_EQ(tex.channels, 4);
    EXPECT_EQ(tex.version, atlas.version());
    EXPECT_NEAR(TotalArea(t), 200.0f * 100.0f, 1.0f) << "300 units square is 200 pixels; a 2:1 sprite fills 200×100";
    auto texel = [&](Vector2 uv) {
        int x = static_cast<int>(uv.x * tex.width), y = static_cast<int>(uv.y * tex.height);
        // Pixels are stored row by row from v = 0, four bytes each.
        const std::uint8_t* p = tex.pixels + (static_cast<std::size_t>(y) * tex.width + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The left-most vertices sample red, the right-most blue, nudged half a texel inwards.
    Rect uv = atlas.UvRect("flag");
    // Half a texel moves a sample from the rectangle's edge to the middle of the outermost texel,
    // where truncation to an integer cannot pick its neighbour.
    float halfU = 0.5f / tex.width, halfV = 0.5f / tex.height;
    EXPECT_EQ(texel({uv.x + halfU, uv.y + halfV}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(texel({uv.x + uv.width - halfU, uv.y + halfV}), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(texel({uv.x - halfU, uv.y + halfV}), (std::array<int, 3>{255, 0, 0})) << "padding repeats the edge";
    for (const Triangle& tri : t)
        for (int k = 0; k < 3; ++k)
            if (tri.p[k].x < 640) {
                EXPECT_NEAR(tri.uv[k].x, uv.x, 1e-6);
            }

    LogCapture log;
    image.sprite = "no_such_sprite";
    auto& other = ui.Element("other", canvas.transform(), {0, 0}, {50, 50});
    other.GetComponent<Image>()->sprite = "no_such_sprite";
    // Two images over two builds meet the missing name repeatedly, and still only one warning may
    // appear.
    Build();
    Build();
    EXPECT_EQ(log.Count(LogLevel::Warning, "no_such_sprite"), 1);
    t = TrianglesOf(list, list.screenBatches);
    ASSERT_FALSE(t.empty());
    // Taken afresh from the list, because the builds since then have refilled it.
    const UiTexture& tex2 = list.textures[0];
    // The mean of the three corners lies inside the triangle, so the sample stays clear of the
    // edges of the sprite's area.
    Vector2 centre = (t[0].uv[0] + t[0].uv[1] + t[0].uv[2]) / 3;
    const std::uint8_t* p = tex2.pixels + (static_cast<std::size_t>(centre.y * tex2.height) * tex2.width + static_cast<std::size_t>(centre.x * tex2.width)) * 4;
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{255, 0, 255, 255})) << "magenta";
}

TEST_F(UiDrawListTest, TextIsDrawnPixelForPixelFromGlyphsOfItsOnScreenSizeInsideItsRectangle) {
    for (int height : {720, 1080}) {
        // The widths become 1280 and 1920, so the same 36-unit font has to come out at 24 and at
        // 36 pixels.
        ui.input.SetScreenSize(height * 16 / 9, height);
        Canvas& canvas = ui.MakeCanvas("hud" + std::to_string(height));
        auto& o = ui.world.Create("label", &canvas.transform());
        o.AddComponent<RectTransform>().sizeDelta = {400, 80};
        auto& text = o.AddComponent<Text>();
        // Two Chinese characters, four letters and two digits give eight glyphs; the two spaces
        // give none.
        text.text = "击毁 Tank 12";
        text.fontSize = 36;
        text.alignment = TextAnchor::MiddleCenter;
        text.color = {1, 0.9f, 0.2f, 1};
        std::vector<Triangle> t = Screen();
        ASSERT_EQ(t.size(), 2u * 8) << "eight glyphs, no quads for spaces";
        const UiTexture& page = list.textures.at(1);
        EXPECT_EQ(page.channels, 1);
        Rect box = o.GetComponent<RectTransform>()->ScreenRect();
        float glyphHeight = 0;
        for (const Triangle& tri : t) {
            EXPECT_EQ(tri.texture, 2);
            EXPECT_EQ(tri.color, text.color);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(tri.p[k].x, std::round(tri.p[k].x)) << "on whole pixels";
                EXPECT_EQ(tri.p[k].y, std::round(tri.p[k].y));
                EXPECT_TRUE(box.x <= tri.p[k].x && tri.p[k].x <= box.x + box.width) << tri.p[k].x;
                EXPECT_TRUE(box.y <= tri.p[k].y && tri.p[k].y <= box.y + box.height) << tri.p[k].y;
            }
            // One texel per pixel: the quad spans as many pixels as its bitmap has texels.
            float w = std::fabs(tri.p[1].x - tri.p[0].x) + std::fabs(tri.p[2].x - tri.p[1].x);
            // Depending on its corner order, a triangle may count the quad's width once or twice
            // in this sum. The position sum above walks the same edges, so the factor is the same
            // on both sides of the comparison.
            float u = std::fabs(tri.uv[1].x - tri.uv[0].x) + std::fabs(tri.uv[2].x - tri.uv[1].x);
            EXPECT_NEAR(w, u * page.width, 1e-3);
            // The largest value is kept because glyphs differ in height; the tallest one is
            // compared with the font size.
            glyphHeight = std::max(glyphHeight, std::fabs(tri.p[2].y - tri.p[0].y));
        }
        float pixelSize = 36.0f * height / 1080;
        // At 720 lines the size is 24 pixels, so the tallest glyph must lie between 19.2 and 28.8.
        EXPECT_GT(glyphHeight, 0.8f * pixelSize) << height;
        EXPECT_LT(glyphHeight, 1.2f * pixelSize) << height;
        // Hides this pass's label; otherwise the next pass would count sixteen glyphs instead of
        // eight.
        canvas.gameObject().SetActive(false);
    }
}

TEST_F(UiDrawListTest, WrappedTextIsCutAtItsRectangleAndUnwrappedTextMayOverflow) {
    Canvas& canvas = ui.MakeCanvas("hud");
    auto& o = ui.world.Create("narrow", &canvas.transform());
    o.AddComponent<RectTransform>().sizeDelta = {20, 200};  // narrower than one 48-unit glyph
    auto& text = o.AddComponent<Text>();
    text.text = "战斗";
    text.fontSize = 48;
    text.alignment = TextAnchor::UpperCenter;
    Rect box = o.GetComponent<RectTransform>()->ScreenRect();
    std::vector<Triangle> wrapped = Screen();
    // Each glyph is about 32 pixels wide in a box of 13.3, yet neither is dropped: both keep their
    // quad, trimmed to the box.
    ASSERT_EQ(wrapped.size(), 4u) << "one character per line";
    for (const Triangle& tri : wrapped)
        for (Vector3 p : tri.p) EXPECT_TRUE(box.x - 1e-3f <= p.x && p.x <= box.x + box.width + 1e-3f) << p.x;
    text.wrap = false;
    float minX = 1e9f, maxX = -1e9f;
    for (const Triangle& tri : Screen())
        for (Vector3 p : tri.p) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
    // Two glyphs of about 32 pixels side by side, centred on the box, reach some 25 pixels past
    // each edge, so a margin of 5 shows real overflow and not rounding.
    EXPECT_LT(minX, box.x - 5);
    EXPECT_GT(maxX, box.x + box.width + 5);
}

TEST_F(UiDrawListTest, AWorldSpaceCanvasGivesWorldPositionsAndCatchesNoPointer) {
    auto& enemy = ui.world.Create("enemy");
    enemy.transform().SetPosition({10, 0, 40});
    auto& bar = ui.world.Create("bar", &enemy.transform());
    bar.transform().SetLocalPosition({0, 3, 0});
    // At 0.01 the 300 × 20 bar measures 3 × 0.2 in the world, and the 296 × 16 fill 2.96 × 0.16.
    bar.transform().SetLocalScale(Vector3::one() * 0.01f);
    auto& canvas = bar.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    bar.GetComponent<RectTransform>()->sizeDelta = {300, 20};
    auto& back = bar.AddComponent<Image>();
    back.color = {0, 0, 0, 0.6f};
    auto& fill = ui.Element("fill", bar.transform(), {0, 0}, {296, 16});
    auto& fillImage = *fill.GetComponent<Image>();
    fillImage.type = Image::Type::Filled;
    fillImage.fillMethod = Image::FillMethod::Horizontal;
    fillImage.SetFillAmount(0.5f);
    // A frame runs before the build, so the position check at the end also covers what a frame
    // does to the canvas.
    ui.world.Frame();

    Build();
    EXPECT_TRUE(list.screenBatches.empty());
    std::vector<Triangle> t = TrianglesOf(list, list.worldBatches);
    // The bar's own image comes first and its child second, which is why the last two triangles
    // are the fill.
    ASSERT_EQ(t.size(), 4u);
    for (const Triangle& tri : t)
        for (Vector3 p : tri.p) {
            EXPECT_NEAR(p.z, 40, 1e-4);
            // Centred on y = 3, the background spans 2.9 to 3.1 and the fill 2.92 to 3.08.
            EXPECT_TRUE(std::fabs(p.y - 3.1f) < 1e-4f || std::fabs(p.y - 2.9f) < 1e-4f || std::fabs(p.y - 3.08f) < 1e-4f ||
                        std::fabs(p.y - 2.92f) < 1e-4f) << p.y;
            // The background reaches 1.5 to either side of x = 10, and the fill stays within it.
            EXPECT_TRUE(p.x > 8.49f && p.x < 11.51f) << p.x;
        }
    EXPECT_NEAR(TotalArea({t[2], t[3]}), 1.48f * 0.16f, 1e-4) << "half of the 2.96 m fill";
    EXPECT_EQ(bar.transform().position(), (Vector3{10, 3, 40})) << "the layout leaves a world canvas where it is";

    ui.Record(bar);
    ui.Click({640, 360});
    // Asks the event system directly as well, so the empty log cannot merely mean that something
    // else was hit.
    EXPECT_TRUE(ui.events.RaycastAll({640, 360}).empty());
    EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace Engine::Testing
