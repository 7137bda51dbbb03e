// The real battle HUD as the renderer gets it: every vertex inside the window at 720p and 1080p, its labels drawn
// as glyphs of the size they have on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/InputService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTextDraw.h"
#include "engine/ui/VirtualButton.h"
#include "game/ui/Dialog.h"
#include "game/ui/hud/HudLayout.h"
#include "game/ui/hud/Minimap.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

class HudDrawListTest : public HudTest {
protected:
    ~HudDrawListTest() override { HudLayout::SetSafeAreaMargin(HudLayout::DefaultSafeAreaMargin); }

    // The HUD's own labels (the dialogs it holds have their own layout).
    std::vector<Engine::Text*> HudLabels() {
        std::vector<Engine::Text*> labels;
        for (Engine::Text* text : view.gameObject().GetComponentsInChildren<Engine::Text>(true)) {
            bool inDialog = false;
            for (Engine::Transform* t = &text->transform(); t && !inDialog; t = t->parent())
                inDialog = t->gameObject().GetComponent<Kiv::Common::Dialog>() != nullptr;
            if (!inDialog) labels.push_back(text);
        }
        return labels;
    }
    std::vector<std::pair<std::string, Engine::Rect>> Controls() {
        std::vector<std::pair<std::string, Engine::Rect>> controls;
        for (int i = 0; i < view.transform().childCount(); ++i) {
            Engine::GameObject& child = view.transform().GetChild(i).gameObject();
            if (!child.activeSelf()) continue;
            if (!child.GetComponent<Engine::VirtualButton>() && !child.GetComponent<Engine::Button>()) continue;
            controls.emplace_back(child.name(), child.GetComponent<Engine::RectTransform>()->ScreenRect());
        }
        return controls;
    }
};

// Read at arm's length on a 720p phone: no HUD label under 24 pixels, hidden ones (the warnings) included.
TEST_F(HudDrawListTest, EveryHudLabelIsAtLeast24PixelsHighAt720p) {
    input.input().SetScreenSize(1280, 720);
    world.Frame();
    const std::vector<Engine::Text*> labels = HudLabels();
    ASSERT_GT(labels.size(), 10u);
    for (Engine::Text* text : labels) {
        SCOPED_TRACE(text->transform().parent() ? text->transform().parent()->gameObject().name() : "");
        EXPECT_GE(text->fontSize, HudLayout::MinFontSize);
        if (text->gameObject().activeInHierarchy()) {
            EXPECT_GE(Engine::UiTextDraw::PixelSize(*text, false), 24);
        }
    }
}

// Thumbs and a notch: every control stays the safe-area margin clear of the window's edges, and a new margin
// moves the edge controls by the difference (the centre line stays put).
TEST_F(HudDrawListTest, ControlsKeepTheSafeAreaMarginAndFollowItsChanges) {
    input.input().SetScreenSize(1920, 1080);
    world.Frame();
    const auto before = Controls();
    ASSERT_GE(before.size(), 6u);
    const float m = HudLayout::DefaultSafeAreaMargin;
    for (const auto& [name, r] : before) {
        SCOPED_TRACE(name);
        EXPECT_GE(r.x, m - 0.5f);
        EXPECT_GE(r.y, m - 0.5f);
        EXPECT_LE(r.x + r.width, 1920 - m + 0.5f);
        EXPECT_LE(r.y + r.height, 1080 - m + 0.5f);
    }
    const Engine::Rect compass = HudObject("Compass").GetComponent<Engine::RectTransform>()->ScreenRect();
    HudLayout::SetSafeAreaMargin(m + 60);
    world.Frame();
    const auto after = Controls();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].first);
        const Engine::Vector2 moved = after[i].second.center() - before[i].second.center();
        EXPECT_NEAR(std::fabs(moved.x), 60, 0.5f);
        EXPECT_NEAR(std::fabs(moved.y), 60, 0.5f);
    }
    const Engine::Rect compassAfter = HudObject("Compass").GetComponent<Engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(compassAfter.center().x, compass.center().x, 0.5f);
    EXPECT_NEAR(std::fabs(compassAfter.center().y - compass.center().y), 60, 0.5f);
    // A tap on the moved fire button still fires: it is where it is drawn.
    for (const auto& [name, r] : after) {
        if (name != "Fire") continue;
        input.input().PointerDown(Engine::MousePointerId, r.center());
        world.Frame();
        EXPECT_TRUE(input.input().virtualInput().GetButton("Fire"));
        input.input().PointerUp(Engine::MousePointerId, r.center());
        world.Frame();
    }
    HudLayout::SetSafeAreaMargin(std::nanf(""));
    EXPECT_EQ(HudLayout::SafeAreaMargin(), HudLayout::DefaultSafeAreaMargin);
    HudLayout::SetSafeAreaMargin(1e6f);
    EXPECT_EQ(HudLayout::SafeAreaMargin(), HudLayout::MaxSafeAreaMargin);
}

// A window turned upright is narrower than the compass strip: the strip shrinks to stay whole on screen.
TEST_F(HudDrawListTest, ThePortraitWindowKeepsTheCompassWhole) {
    input.input().SetScreenSize(720, 1280);
    world.Frames(2);
    const Engine::Rect r = HudObject("Compass").GetComponent<Engine::RectTransform>()->ScreenRect();
    EXPECT_GE(r.x, -0.5f);
    EXPECT_LE(r.x + r.width, 720.5f);
    EXPECT_GT(r.width, 300);
}

TEST(EnemyMinimapElement, ShipsAircraftAndLandUnitsHaveTheirOwnMarks) {
    using Mark = EnemyMinimapElement::Mark;
    const std::pair<EnemyType, Mark> cases[] = {
        {EnemyType::Soldier, Mark::Ground},          {EnemyType::Tank, Mark::Ground},
        {EnemyType::Truck, Mark::Ground},            {EnemyType::AirDropSoldier, Mark::Ground},
        {EnemyType::SoldierTroopship, Mark::Ship},   {EnemyType::TankTroopship, Mark::Ship},
        {EnemyType::TruckTroopship, Mark::Ship},     {EnemyType::Helicopter, Mark::Aircraft},
        {EnemyType::Plane, Mark::Aircraft},          {EnemyType::TransportPlane, Mark::Aircraft}};
    for (const auto& [type, mark] : cases) EXPECT_EQ(EnemyMinimapElement::MarkOf(type), mark) << int(type);
}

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
