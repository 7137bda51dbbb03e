// Packing of the sprite atlas and the glyph atlas's pages: every sprite or glyph in a place of its own, its pixels
// intact, nothing overlapping, and a new version whenever the pixels change.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {
namespace {

// Rebuilds the texel box of each packed sprite or glyph and checks the boxes against each other
// and against the edges. The sprite test gets its boxes from UV rectangles and reads the atlas
// pixels under them; the glyph test takes position and page straight from the font's glyph
// records. Both share this box type and its overlap test.
struct Box {
    int x0, y0, x1, y1;  // texels, half-open
    // Strict comparisons fit half-open ranges: 0..4 and 4..8 touch but do not overlap.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

TEST(SpriteAtlasPacking, ManySpritesGetPlacesOfTheirOwnWithIntactPixelsAndAPaddingBorder) {
    SpriteAtlas atlas;
    RandomSource random;
    random.Seed(3);
    struct Made {
        std::string name;
        int w, h;
        std::uint8_t shade;
    };
    std::vector<Made> made;
    for (int i = 0; i < 60; ++i) {
        // Shades run from 1 to 60, one per sprite, and fill all four channels, so reading one
        // channel shows whose texel it is.
        Made m{"sprite" + std::to_string(i), random.Range(1, 90), random.Range(1, 90), static_cast<std::uint8_t>(i + 1)};
        atlas.Register(m.name, m.w, m.h, std::vector<std::uint8_t>(static_cast<std::size_t>(m.w) * m.h * 4, m.shade));
        made.push_back(m);
    }
    std::uint64_t version = atlas.version();
    std::vector<Box> boxes;
    for (const Made& m : made) {
        Rect uv = atlas.UvRect(m.name);
        // The cast truncates, so 0.5 is added to round: a product of 36.9999 must give texel 37,
        // not 36.
        Box b{static_cast<int>(uv.x * atlas.width() + 0.5f), static_cast<int>(uv.y * atlas.height() + 0.5f), 0, 0};
        b.x1 = b.x0 + m.w;
        b.y1 = b.y0 + m.h;
        ASSERT_EQ(static_cast<int>(uv.width * atlas.width() + 0.5f), m.w) << m.name;
        ASSERT_GE(b.x0, 1);
        ASSERT_GE(b.y0, 1);
        ASSERT_LE(b.x1, atlas.width() - 1);
        ASSERT_LE(b.y1, atlas.height() - 1);
        // The sprite and its one-texel border all hold the sprite's own value.
        for (int y = b.y0 - 1; y <= b.y1; ++y)
            for (int x = b.x0 - 1; x <= b.x1; ++x)
                ASSERT_EQ(atlas.pixels()[(static_cast<std::size_t>(y) * atlas.width() + x) * 4], m.shade) << m.name;
        // Borders may not be shared either: a sprite at 1..11 is padded to 0..12, so its
        // right-hand neighbour starts at 13 or later.
        Box padded{b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
        for (const Box& other : boxes) ASSERT_FALSE(padded.Overlaps(other)) << m.name;
        boxes.push_back(padded);
    }
    EXPECT_EQ(atlas.version(), version) << "reading changes nothing";
    atlas.Register("sprite0", 2, 2, std::vector<std::uint8_t>(16, 200));
    EXPECT_NE(atlas.version(), version) << "a replaced sprite repacks";
    EXPECT_EQ(atlas.PixelSize("sprite0"), (Vector2{2, 2}));
    // 2 x 2 texels of 4 bytes need 16, so 15 is one short.
    EXPECT_THROW(atlas.Register("bad", 2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
}

TEST(GlyphAtlasPaging, AFullPageOpensANewOneAndEveryGlyphKeepsItsPlace) {
    Font& font = Font::Default();
    ASSERT_TRUE(font.loaded());
    struct Placed {
        // Kept while later GlyphAt calls add glyphs and pages, so the references GlyphAt returns
        // have to stay valid.
        const Font::Glyph* glyph;
        Box box;
    };
    std::vector<Placed> placed;
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) {  // 400 common ideographs at 72 px: more than a page
        const Font::Glyph& g = font.GlyphAt(c, 72);
        if (g.width == 0) continue;
        placed.push_back({&g, {g.x, g.y, g.x + g.width, g.y + g.height}});
    }
    std::set<int> pages;
    for (const Placed& p : placed) pages.insert(p.glyph->page);
    EXPECT_GE(pages.size(), 2u) << "they do not fit on one page";
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Box& b = placed[i].box;
        // x1 and y1 are exclusive, so staying below PageSize leaves the last column and row free,
        // like the first.
        ASSERT_TRUE(b.x0 >= 1 && b.y0 >= 1 && b.x1 < GlyphAtlas::PageSize && b.y1 < GlyphAtlas::PageSize);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            // The same coordinates on two pages are different places.
            if (placed[j].glyph->page != placed[i].glyph->page) continue;
            ASSERT_FALSE(b.Overlaps(placed[j].box)) << "glyphs " << i << " and " << j;
        }
    }
}

}  // namespace
}  // namespace Engine
