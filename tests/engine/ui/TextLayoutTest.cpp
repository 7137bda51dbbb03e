// Text measurement, line breaking and alignment with the real WenQuanYi Micro Hei font, headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTextDraw.h"
#include "tests/support/TestHarness.h"

namespace Engine {
namespace {

constexpr float Size = 20;
// The two UTF-8 bytes of U+00A0. Keep it apart from the text that follows: written in one literal,
// a "b" or "c" after \xA0 would be read as a further hex digit.
const std::string Nbsp = "\xC2\xA0";

// The fixture is built anew for each test, while the font is the shared default one. The layout is
// made from the font, so "font" has to stay declared before "layout".
class TextLayoutTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a font that did not load gives one
    // clear message instead of many wrong widths.
    void SetUp() override { ASSERT_TRUE(font.loaded()) << "the font is part of the build's packages"; }
    float W(const std::string& s) const { return layout.Width(s); }

    Font& font = Font::Default();
    TextLayout layout{font, Size};
};

// Most checks compare one measured width with another, so they hold for whatever advances the font
// has. The exceptions tie the numbers to the size: a Chinese character is 20 units wide, give or
// take 1, and a line less than 32 high.
TEST_F(TextLayoutTest, MeasuresWithTheFontsAdvancesInTheGivenUnits) {
    EXPECT_NEAR(W("i"), font.Advance(U'i', Size), 1e-4);
    EXPECT_LT(W("i"), W("W")) << "a proportional font";
    EXPECT_NEAR(W("WWW"), 3 * W("W"), 1e-3);
    EXPECT_NEAR(TextLayout(font, 2 * Size).Width("Fire 火力"), 2 * W("Fire 火力"), 1e-3) << "linear in the size";
    EXPECT_NEAR(W("战"), Size, 0.05f * Size) << "a Chinese character is one em";
    EXPECT_NEAR(W("a" + Nbsp + "b"), W("a b"), 1e-4) << "a no-break space is as wide as a space";
    EXPECT_NEAR(W("ab   "), W("ab"), 1e-4) << "trailing spaces do not count";
    EXPECT_NEAR(W("long line\nab"), W("long line"), 1e-4) << "the widest line";
    EXPECT_GT(layout.LineHeight(), font.Ascent(Size) + font.Descent(Size) - 1e-3);
    EXPECT_LT(layout.LineHeight(), 1.6f * Size);
}

// The widths are taken from the font itself, by measuring a piece of the text and adding or taking
// off a little, so each break falls at a known character.
TEST_F(TextLayoutTest, BreaksLinesAtSpacesNeverAtNoBreakSpacesAndSplitsOnlyWordsTooLongForALine) {
    const std::string chinese = "敌人正在登陆请守住海岸";  // 11 characters, no spaces
    struct Case {
        const char* what;
        std::string text;
        float width;  // 0: no wrapping
        std::vector<std::string> lines;
    };
    // In "ab", no-break space, "cd", the cut may touch neither side of that space, so it falls
    // back to after "a", and the next one comes after "c". With 4.5 em, four Chinese characters
    // fit a line, so 11 split into 4, 4 and 3. After "HP" the run of five first moves down whole,
    // and is then cut into 4 and 1 because it is too long for a line of its own.
    const std::vector<Case> cases = {
        {"fits", "hello world", W("hello world") + 0.01f, {"hello world"}},
        {"breaks at the space", "hello world", W("hello world") - 0.5f, {"hello", "world"}},
        {"spaces at a break are dropped", "aa   bb", W("aa  b"), {"aa", "bb"}},
        {"leading spaces of a paragraph stay", "  aa bb", W("  aa bb") + 0.01f, {"  aa bb"}},
        {"no wrapping keeps one line", "hello world", 0, {"hello world"}},
        {"explicit line ends", "one\ntwo\n\nthree", 0, {"one", "two", "", "three"}},
        {"explicit and wrapped", "ab cd\nef", W("ab c"), {"ab", "cd", "ef"}},
        {"a no-break space keeps words together", "aa bb" + Nbsp + "cc", W("aa bb" + Nbsp + "c"),
         {"aa", "bb" + Nbsp + "cc"}},
        {"too long even alone: split, but not beside the no-break space", "ab" + Nbsp + "cd",
         W("ab" + Nbsp) + 0.01f, {"a", "b" + Nbsp + "c", "d"}},
        {"Chinese without spaces splits between characters", chinese, 4.5f * W("战"),
         {"敌人正在", "登陆请守", "住海岸"}},
        {"Chinese that fits stays whole", chinese, W(chinese) + 0.01f, {chinese}},
        {"a long number is split where it overflows", "1234567890", W("1234") + 0.01f, {"1234", "5678", "90"}},
        {"a word moves down whole before it is split", "go Reloading", W("Reload") + 0.01f,
         {"go", "Reload", "ing"}},
        {"one character wider than the box still shows", "WW", 1, {"W", "W"}},
        {"Chinese after a Latin word", "HP 生命值很低", 4.5f * W("战"), {"HP", "生命值很", "低"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout.LineTexts(c.text, c.width), c.lines) << c.what;
        // Width 0 sets no limit, and at width 1 a single character already sticks out, so neither
        // case can be checked for overflow.
        if (c.width <= 1) continue;
        for (const std::string& line : layout.LineTexts(c.text, c.width))
            EXPECT_LE(W(line), c.width + 1e-3f) << c.what << ": '" << line << "' overflows";
    }
}

// The box is centred on the origin and y points up, so the top edge is at 50 and the bottom edge
// at -50.
TEST_F(TextLayoutTest, PlacesTheLinesByEachOfTheNineAlignments) {
    const Rect box{-100, -50, 200, 100};
    const std::string text = "测试";
    const float w = W(text), lineHeight = layout.LineHeight();
    struct Case {
        TextAnchor anchor;
        float left;    // of the line box
        float bottom;  // of the line box
    };
    // These are the bottom edges of a single line's box: hung from the top edge, centred on 0, or
    // standing on the bottom edge.
    const float top = 50 - lineHeight, middle = -lineHeight / 2, bottom = -50;
    const Case cases[] = {
        {TextAnchor::UpperLeft, -100, top},        {TextAnchor::UpperCenter, -w / 2, top},
        {TextAnchor::UpperRight, 100 - w, top},    {TextAnchor::MiddleLeft, -100, middle},
        {TextAnchor::MiddleCenter, -w / 2, middle}, {TextAnchor::MiddleRight, 100 - w, middle},
        {TextAnchor::LowerLeft, -100, bottom},     {TextAnchor::LowerCenter, -w / 2, bottom},
        {TextAnchor::LowerRight, 100 - w, bottom},
    };
    for (const Case& c : cases) {
        TextPlacement placed = layout.Place(text, box, c.anchor, true);
        // The sizes are asserted before the elements are read, since an index past the end would
        // be undefined.
        ASSERT_EQ(placed.lineBoxes.size(), 1u);
        EXPECT_NEAR(placed.lineBoxes[0].x, c.left, 1e-3) << static_cast<int>(c.anchor);
        EXPECT_NEAR(placed.lineBoxes[0].y, c.bottom, 1e-3) << static_cast<int>(c.anchor);
        ASSERT_EQ(placed.glyphs.size(), 2u);
        EXPECT_NEAR(placed.glyphs[0].pen.x, c.left, 1e-3);
        // The second pen position is the first one plus the advance of the first character.
        EXPECT_NEAR(placed.glyphs[1].pen.x, c.left + W("测"), 1e-3);
        // The pen's y is the baseline. The line box has to hold the descent below it and the
        // ascent above it, whichever way the block is aligned.
        float baseline = placed.glyphs[0].pen.y;
        EXPECT_GT(baseline - font.Descent(Size), c.bottom - 1e-3) << "descenders stay in the line box";
        EXPECT_LT(baseline + font.Ascent(Size), c.bottom + lineHeight + 1e-3) << "ascenders stay in the line box";
    }
}

TEST_F(TextLayoutTest, SeveralLinesStackDownFromTheTopAndCentreAsABlock) {
    const Rect box{0, 0, 300, 200};
    TextPlacement upper = layout.Place("one\ntwo three", box, TextAnchor::UpperLeft, true);
    ASSERT_EQ(upper.lineBoxes.size(), 2u);
    // With y pointing up, the first line has the larger y, and the two boxes lie one line height
    // apart without a gap.
    EXPECT_NEAR(upper.lineBoxes[0].y - upper.lineBoxes[1].y, layout.LineHeight(), 1e-3);
    EXPECT_NEAR(upper.lineBoxes[0].y + layout.LineHeight(), 200, 1e-3);
    TextPlacement middle = layout.Place("one\ntwo three", box, TextAnchor::MiddleCenter, true);
    // The block runs from the top of the first line to the bottom of the last, and its middle must
    // be that of the box, 100. Across, a line is centred by its own width, not by that of the
    // widest.
    float blockTop = middle.lineBoxes[0].y + layout.LineHeight(), blockBottom = middle.lineBoxes[1].y;
    EXPECT_NEAR((blockTop + blockBottom) / 2, 100, 1e-3);
    EXPECT_NEAR(middle.lineBoxes[1].x, (300 - W("two three")) / 2, 1e-3);
    EXPECT_EQ(middle.glyphs.size(), 11u) << "spaces and line ends draw no glyph";
}

// Without a font file the advances fall back to half an em for "a" and a full em for a Chinese
// character: 10 and 20 at size 20. Line breaking then still works: "ab" takes 20 of the 30 units,
// and the four letters together would need 40.
TEST(FontTest, AMissingFontFileLogsAnErrorAndStillMeasures) {
    // The capture has to come before the font, whose constructor logs the error.
    LogCapture log;
    Font missing("/nonexistent/font.ttc");
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/font.ttc"), 1);
    EXPECT_FLOAT_EQ(missing.Advance(U'a', 20), 10);
    EXPECT_FLOAT_EQ(missing.Advance(U'战', 20), 20);
    EXPECT_EQ(missing.GlyphAt(U'a', 20).width, 0) << "nothing to draw";
    TextLayout layout(missing, 20);
    EXPECT_EQ(layout.LineTexts("ab cd", 30), (std::vector<std::string>{"ab", "cd"}));
}

// The default font is shared, so another test may have asked for this glyph already. The test
// therefore compares the first request here with the second one, not with an empty atlas.
TEST(FontTest, GlyphsAreRasterisedOncePerPixelSizeIntoTheAtlas) {
    Font& font = Font::Default();
    const Font::Glyph& small = font.GlyphAt(U'战', 16);
    std::uint64_t version = font.atlas().version(small.page);
    const Font::Glyph& again = font.GlyphAt(U'战', 16);
    // The addresses are compared: a known glyph returns the very same entry. "small" is read again
    // after the large glyph is added, so these references have to outlive later additions.
    EXPECT_EQ(&small, &again);
    EXPECT_EQ(font.atlas().version(small.page), version) << "no new pixels for a known glyph";
    const Font::Glyph& large = font.GlyphAt(U'战', 72);
    EXPECT_GT(large.width, 3 * small.width) << "rasterised at its own size, not scaled";
    EXPECT_NEAR(large.height, 72, 12);
    EXPECT_NE(font.atlas().version(large.page), version) << "adding a glyph changes its page's version";
    int ink = 0;
    const std::uint8_t* page = font.atlas().pixels(large.page);
    // The page is one array of PageSize bytes per row, so the glyph's own x and y offsets are
    // added to find its pixels. Those above 128 count as ink, and more than an eighth of the
    // rectangle must be.
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x) ink += page[(large.y + y) * GlyphAtlas::PageSize + large.x + x] > 128;
    EXPECT_GT(ink, large.width * large.height / 8) << "the bitmap holds the glyph's ink";
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// Large text: every label grows by the text scale as far as it still fits its rectangle, never below its size.
TEST(TextScale, LabelsGrowByTheScaleOnlyAsFarAsTheirRectangleHolds) {
    Testing::TestWorld world;
    GameObject& o = world.Create("Label");
    o.AddComponent<RectTransform>().sizeDelta = {400, 60};
    Text& text = o.AddComponent<Text>();
    // Without wrapping the label is one line, so its width against the rectangle's 400 decides how
    // far it may grow.
    text.fontSize = 40;
    text.wrap = false;
    struct Case {
        const char* text;
        float expected;  // 0: between the own size and the scaled one, and fitting
    };
    // The full scale is 40 x 1.25 = 50. Two characters need 100 units at that size and fit. Nine
    // would need 450, so the size stops near 400 / 9, about 44. Twelve need 480 even at 40, and
    // the label keeps its own size though it sticks out.
    const Case cases[] = {
        {"开火", 50},                        // room to spare: the whole scale
        {"敌方登陆舰正在接近", 0},           // 9 em of 40 = 360 of 400: a little larger only
        {"敌方登陆舰正在接近海岸线", 40},   // too wide already: its own size
    };
    // The scale is static and applies to all labels, so it has to be set back to 1 at the end, or
    // tests that run later would measure enlarged text.
    UiTextDraw::SetTextScale(1.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text.text = c.text;
        const float size = UiTextDraw::FittedFontSize(text);
        if (c.expected > 0) {
            EXPECT_EQ(size, c.expected);
            continue;
        }
        EXPECT_GT(size, 40);
        EXPECT_LT(size, 50);
        EXPECT_LE(TextLayout(Font::Default(), size).Width(c.text), 400.5f);
        // A size larger by one no longer fits. With the check above, this pins the result to
        // within about one unit of the largest size that does.
        EXPECT_GT(TextLayout(Font::Default(), size + 1).Width(c.text), 400.0f);
    }
    UiTextDraw::SetTextScale(1.0f);
    // The text is still the last, too wide label; at scale 1 it keeps its size of 40 as well.
    EXPECT_EQ(UiTextDraw::FittedFontSize(text), 40);
}

}  // namespace
}  // namespace Engine
