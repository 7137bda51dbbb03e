// Buttons, sliders and scroll bars driven by pointer events.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace Engine::Testing {
namespace {

// Feeds pointer events at fixed screen positions to one control at a time and compares its
// callbacks, value and visuals with results worked out by hand. The button tests share a scene
// that counts clicks and records each change of the pressed look; the slider and scroll bar tests
// build their own and collect the values raised. Elements placed at {0, 0} are centred on this
// point, which is where the pixel ranges below come from.
constexpr Vector2 Centre{960, 540};

// Members are built in the order written, and each needs the one before it: canvas, panel, object,
// button. The Image is dereferenced unchecked, so the object must have one by then.
struct ButtonScene : UiTestWorld {
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& panel = Element("panel", canvas.transform(), {0, 0}, {800, 800});
    GameObject& object = Element("button", panel.transform(), {0, 0}, {200, 100});
    Button& button = object.AddComponent<Button>();
    Image& image = *object.GetComponent<Image>();
    int clicks = 0;
    std::vector<bool> looks;
    ButtonScene() {
        // The callbacks hold this scene's address, so a scene must stay where it was built.
        button.onClick.Add([this] { ++clicks; });
        button.pressedLookHook.Add([this](bool pressed) { looks.push_back(pressed); });
    }
};

TEST(ButtonControl, ClicksOnlyWhenInteractable) {
    struct Case {
        const char* name;
        std::function<void(ButtonScene&)> change;
        int clicks;
    };
    const Case cases[] = {
        {"interactable", [](ButtonScene&) {}, 1},
        {"not interactable", [](ButtonScene& s) { s.button.SetInteractable(false); }, 0},
        {"group above not interactable",
         [](ButtonScene& s) { s.panel.AddComponent<CanvasGroup>().interactable = false; }, 0},
        {"button disabled", [](ButtonScene& s) { s.button.SetEnabled(false); }, 0},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so neither the change nor the click count carries over.
        ButtonScene s;
        c.change(s);
        s.world.Frame();
        s.Click(Centre);
        EXPECT_EQ(s.clicks, c.clicks) << c.name;
    }
}

TEST(ButtonControl, PressedLookAndTintFollowPressReleaseAndInteractability) {
    ButtonScene s;
    const auto& colors = s.button.colors;
    s.world.Frame();
    EXPECT_EQ(s.image.tint, colors.normalColor);

    s.input.PointerDown(0, Centre);
    s.world.Frame();
    EXPECT_EQ(s.looks, (std::vector<bool>{true}));
    EXPECT_EQ(s.image.tint, colors.pressedColor);
    // x = 1460 is beyond the button (860..1060) and the panel around it (560..1360).
    s.input.PointerUp(0, Centre + Vector2{500, 0});  // released outside: look ends, no click
    s.world.Frame();
    EXPECT_EQ(s.looks, (std::vector<bool>{true, false}));
    EXPECT_EQ(s.image.tint, colors.normalColor);
    EXPECT_EQ(s.clicks, 0);

    auto& group = s.panel.AddComponent<CanvasGroup>();
    group.interactable = false;
    s.world.Frame();
    // The group sits on the panel and nothing is called on the button, yet one frame later it
    // shows the change.
    EXPECT_EQ(s.image.tint, colors.disabledColor);
    s.Click(Centre);
    EXPECT_EQ(s.looks.size(), 2u) << "a disabled button never looks pressed";
    group.interactable = true;
    s.world.Frame();
    EXPECT_EQ(s.image.tint, colors.normalColor);
}

TEST(SliderControl, DragSetsTheValueAndRaisesOncePerChange) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& object = ui.Element("slider", canvas.transform(), {0, 0}, {200, 20});  // x from 860 to 1060
    auto& slider = object.AddComponent<Slider>();
    auto& fill = ui.world.Create("fill", &object.transform()).AddComponent<RectTransform>();
    slider.fillRect = &fill;
    slider.SetRange(0, 10);
    slider.SetWholeNumbers(true);
    std::vector<float> changes;
    // Added after the range and whole numbers are set, so the list holds only what the steps below
    // raise.
    slider.onValueChanged.Add([&](float v) { changes.push_back(v); });

    ui.input.PointerDown(0, {960, 540});   // halfway: 5
    ui.input.PointerMove(0, {965, 540});   // 5.25 rounds to 5: no change (and sliders drag from the first pixel)
    ui.input.PointerMove(0, {975, 540});   // 5.75 rounds to 6
    ui.input.PointerMove(0, {2000, 540});  // beyond the end: clamped to 10
    ui.input.PointerMove(0, {2100, 900});  // still 10
    ui.input.PointerUp(0, {2100, 900});
    ui.world.Frame();
    // The press itself sets a value: (960 - 860) / 200 of 10 is 5. Five pointer events before the
    // release give three entries, since equal values are not raised again.
    EXPECT_EQ(changes, (std::vector<float>{5, 6, 10}));
    EXPECT_EQ(slider.value(), 10);
    EXPECT_EQ(fill.anchorMax.x, 1);

    slider.SetValue(10);
    // SetValue(10) raised nothing, as the value was 10 already; the new range clamps it to 4, and
    // that is raised.
    slider.SetRange(0, 4);  // the value follows the new range
    slider.SetValueWithoutNotify(1);
    EXPECT_EQ(changes, (std::vector<float>{5, 6, 10, 4}));
    EXPECT_EQ(slider.value(), 1);
    // The fill follows the silent change too: 1 in 0..4 is a quarter.
    EXPECT_EQ(fill.anchorMax.x, 0.25f);

    slider.SetInteractable(false);
    // On an interactable slider this would be 0.95 of the range, 3.8, rounded to 4.
    ui.Click({1050, 540});
    EXPECT_EQ(slider.value(), 1);
}

TEST(ScrollbarControl, HandleIsGrabbedWhereTouchedAndSnapsToSteps) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& object = ui.Element("scrollbar", canvas.transform(), {0, 0}, {400, 40});  // x from 760 to 1160
    auto& bar = object.AddComponent<Scrollbar>();
    auto& handle = ui.world.Create("handle", &object.transform()).AddComponent<RectTransform>();
    bar.handleRect = &handle;
    // A quarter of 400 px makes the handle 100 px wide and leaves 300 px of travel.
    bar.SetSize(0.25f);
    bar.SetNumberOfSteps(5);
    std::vector<float> changes;
    bar.onValueChanged.Add([&](float v) { changes.push_back(v); });

    ui.input.PointerDown(0, {780, 540});  // on the handle (it spans 760..860): grabbed, nothing moves
    // Grabbed 20 px into the handle, so its left edge goes to 910: (910 - 760) / 300 = 0.5.
    ui.input.PointerMove(0, {930, 540});  // half the travel: 0.5
    // Five steps are 0, 0.25, 0.5, 0.75 and 1.
    ui.input.PointerMove(0, {940, 540});  // 0.533 snaps to 0.5
    ui.input.PointerUp(0, {940, 540});
    ui.world.Frame();
    EXPECT_EQ(changes, (std::vector<float>{0.5f}));
    // The value times the free part of the bar: 0.5 * (1 - 0.25).
    EXPECT_EQ(handle.anchorMin.x, 0.375f);

    // The handle is at 910..1010 now. Centring it on 1159 would put its left edge at 1109, past
    // the limit of 1060, so the value stops at 1.
    ui.Click({1159, 540});  // beside the handle: centred under the pointer, as far as it goes
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(handle.anchorMin.x, 0.75f);
    EXPECT_EQ(handle.anchorMax.x, 1);
}

}  // namespace
}  // namespace Engine::Testing
