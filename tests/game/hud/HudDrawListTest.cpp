// The real battle HUD as the renderer gets it: every vertex inside the window at 720p and 1080p, its labels drawn
// as glyphs of the size they have on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

class HudDrawListTest : public HudTest {};

TEST_F(HudDrawListTest, EveryVertexStaysInsideTheWindowAt720pAnd1080p) {
    struct Size {
        int width, height;
    };
    float tallest720 = 0;
    for (Size size : {Size{1280, 720}, Size{1920, 1080}}) {
        input.input().SetScreenSize(size.width, size.height);
        world.Frame();
        Engine::UiDrawList list;
        Engine::BuildUiDrawList(world.runtime(), list);
        ASSERT_FALSE(list.screenBatches.empty());
        int outside = 0, glyphQuads = 0;
        float tallestGlyph = 0;
        for (const Engine::UiBatch& b : list.screenBatches) {
            for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
                Engine::Vector3 p = list.vertices[list.indices[i]].position;
                bool inside = p.x >= -0.01f && p.x <= size.width + 0.01f && p.y >= -0.01f && p.y <= size.height + 0.01f;
                if (!inside && outside++ < 5) ADD_FAILURE() << size.width << "x" << size.height << ": vertex at " << p.x << ", " << p.y;
            }
            if (b.texture < 2) continue;
            glyphQuads += static_cast<int>(b.indexCount / 6);
            for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; i += 6) {
                const Engine::UiVertex& v0 = list.vertices[list.indices[i]];
                const Engine::UiVertex& v2 = list.vertices[list.indices[i + 2]];
                tallestGlyph = std::max(tallestGlyph, std::fabs(v2.position.y - v0.position.y));
            }
        }
        EXPECT_EQ(outside, 0) << size.width << "x" << size.height;
        EXPECT_GT(glyphQuads, 10) << "the HUD's labels are drawn";
        // The largest HUD label's glyphs scale with the window: rasterised at their on-screen size.
        RecordProperty("tallest_glyph_" + std::to_string(size.height), static_cast<int>(tallestGlyph));
        EXPECT_GT(tallestGlyph, 0);
        if (size.height == 720) {
            tallest720 = tallestGlyph;
        } else {
            EXPECT_NEAR(tallestGlyph, 1.5f * tallest720, 2.5f);
        }
    }
}

}  // namespace
}  // namespace Quellfort::Testing
