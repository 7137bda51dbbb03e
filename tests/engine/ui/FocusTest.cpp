// The keyboard and gamepad focus: the d-pad, the stick and the arrow keys move it to the nearest reachable button
// in their direction, A and Enter press it, buttons under a cover are out of reach, and a pointer ends it.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace Engine::Testing {
namespace {

// A 2×2 grid of buttons and one wide button under it:   A B
//                                                        C D
//                                                        Wide
struct FocusWorld : UiTestWorld {
    FocusWorld() {
        Canvas& canvas = MakeCanvas("Canvas");
        for (auto [name, x, y] : {std::tuple{"A", -200.0f, 200.0f}, {"B", 200.0f, 200.0f}, {"C", -200.0f, 0.0f},
                                  {"D", 200.0f, 0.0f}})
            AddButton(name, canvas.transform(), {x, y}, {200, 100});
        AddButton("Wide", canvas.transform(), {60, -200}, {600, 100});
    }
    void AddButton(const char* name, Transform& parent, Vector2 position, Vector2 size) {
        Button& button = Element(name, parent, position, size).AddComponent<Button>();
        button.onClick.Add([this, name] { log.push_back(std::string(name) + ":Click"); });
        buttons[name] = &button;
    }
    std::string Focused() { return events.focus().focused() ? events.focus().focused()->gameObject().name() : ""; }
    void Pad(GamepadButton b) {
        input.GamepadButtonDown(b);
        input.GamepadButtonUp(b);
        world.Frame();
    }
    std::map<std::string, Button*> buttons;
};

TEST(UiFocus, TheDpadMovesToTheNearestButtonInItsDirectionAndAPressesIt) {
    FocusWorld w;
    w.world.Frame();
    EXPECT_EQ(w.Focused(), "");
    struct Step {
        GamepadButton pad;
        const char* expected;
    };
    const Step steps[] = {
        {GamepadButton::DpadDown, "A"},   // the first move takes the top-left button
        {GamepadButton::DpadRight, "B"},  {GamepadButton::DpadRight, "B"},  // nothing further right: it stays
        {GamepadButton::DpadDown, "D"},   {GamepadButton::DpadDown, "Wide"},
        {GamepadButton::DpadUp, "D"},     // seen from the wide one's centre, D lies above, C too far aside
        {GamepadButton::DpadLeft, "C"},   {GamepadButton::DpadUp, "A"},
    };
    for (const Step& s : steps) {
        w.Pad(s.pad);
        EXPECT_EQ(w.Focused(), s.expected);
    }
    EXPECT_TRUE(w.buttons["A"]->isFocused());
    EXPECT_FALSE(w.buttons["C"]->isFocused());
    w.Pad(GamepadButton::A);
    w.input.KeyDown(Key::Down);  // the arrow keys and Enter work the same way
    w.input.KeyDown(Key::Enter);
    w.world.Frame();
    EXPECT_EQ(w.log, (std::vector<std::string>{"A:Click", "C:Click"}));
}

TEST(UiFocus, TheStickStepsOncePerPushAndCoveredOrDisabledButtonsAreSkipped) {
    FocusWorld w;
    w.Pad(GamepadButton::DpadDown);  // A
    w.buttons["B"]->SetInteractable(false);
    // A cover over D, drawn above every button, as a modal dialog's cover is.
    Canvas& top = w.MakeCanvas("Top", 10);
    w.Element("Cover", top.transform(), {200, 0}, {300, 150});
    w.input.GamepadAxisMoved(GamepadAxis::LeftX, 1.0f);
    w.world.Frame();
    EXPECT_EQ(w.Focused(), "A");  // B is disabled, D covered: nothing to the right
    w.input.GamepadAxisMoved(GamepadAxis::LeftX, 0.0f);
    w.world.Frame();
    w.input.GamepadAxisMoved(GamepadAxis::LeftY, -0.9f);
    w.world.Frame();
    w.world.Frame();  // held: no second step
    EXPECT_EQ(w.Focused(), "C");
    w.input.GamepadAxisMoved(GamepadAxis::LeftY, 0.0f);
    w.world.Frame();
    w.input.GamepadAxisMoved(GamepadAxis::LeftY, -0.9f);
    w.world.Frame();
    EXPECT_EQ(w.Focused(), "Wide");

    w.Click({100, 100});  // a pointer ends the focus; A then presses nothing
    EXPECT_EQ(w.Focused(), "");
    w.Pad(GamepadButton::A);
    EXPECT_TRUE(w.log.empty());
}

}  // namespace
}  // namespace Engine::Testing
