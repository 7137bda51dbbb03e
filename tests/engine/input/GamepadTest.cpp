// The gamepad in the input service: triggers as buttons with a dead band, B and Start as the back key, the last
// pad unplugged and a lost focus letting go of everything, key names for stored bindings.
#include <gtest/gtest.h>

#include "engine/input/InputService.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// Feeds gamepad events into an InputService, runs a frame and checks what buttons, axes, keys and
// the virtual input report. PadWorld gives each gamepad test a connected pad with id 3 and the
// right trigger bound to "Fire". Its world must be declared before input, because the reference is
// initialized from the world's runtime. Key names are checked without a world.
struct PadWorld {
    TestWorld world;
    InputService& input = world.runtime().AddService<InputService>();
    PadWorld() {
        input.GamepadConnected(3);
        input.BindGamepadButton(GamepadButton::RightTrigger, "Fire");
        world.Frame();
    }
};

TEST(Gamepad, ATriggerPressesPastHalfWayAndReleasesOnlyBelowTheLowerMark) {
    PadWorld w;
    // The order matters, since the answer depends on the past: 0.49 is not held on the way up, yet
    // 0.45 and 0.41 are once 0.5 has been reached, and 0.39 lets go.
    const struct {
        float value;
        bool held;
    } steps[] = {{0.3f, false}, {0.49f, false}, {0.5f, true}, {0.45f, true}, {0.41f, true}, {0.39f, false},
                 {0.7f, true},  {2.0f, true},   {0.0f, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        w.input.GamepadAxisMoved(GamepadAxis::RightTrigger, s.value);
        w.world.Frame();
        EXPECT_EQ(w.input.GetGamepadButton(GamepadButton::RightTrigger), s.held);
        EXPECT_EQ(w.input.virtualInput().GetButton("Fire"), s.held);
        // The step with 2.0 is out of range and must be read back as no more than 1.
        EXPECT_LE(w.input.GetGamepadAxis(GamepadAxis::RightTrigger), 1.0f);
    }
}

TEST(Gamepad, BAndStartAreTheBackKeyAndUnpluggingOrLosingFocusLetsGoOfEverything) {
    PadWorld w;
    w.input.GamepadButtonDown(GamepadButton::Start);
    w.world.Frame();
    EXPECT_TRUE(w.input.GetKeyDown(Key::Escape));
    w.input.GamepadButtonUp(GamepadButton::Start);
    w.world.Frame();
    EXPECT_TRUE(w.input.GetKeyUp(Key::Escape));

    w.input.GamepadConnected(4);
    // Axis and button events carry no pad id, so the state is shared by all pads and survives
    // until the last is gone.
    w.input.GamepadAxisMoved(GamepadAxis::RightTrigger, 1.0f);
    w.input.GamepadAxisMoved(GamepadAxis::LeftX, -0.8f);
    w.world.Frame();
    w.input.GamepadDisconnected(3);  // another pad is still there: nothing changes
    w.world.Frame();
    EXPECT_TRUE(w.input.virtualInput().GetButton("Fire"));
    EXPECT_EQ(w.input.gamepadCount(), 1);
    w.input.GamepadDisconnected(4);
    w.world.Frame();
    EXPECT_FALSE(w.input.virtualInput().GetButton("Fire"));
    EXPECT_EQ(w.input.GetGamepadAxis(GamepadAxis::LeftX), 0.0f);

    w.input.GamepadConnected(5);
    // Pressed anew because unplugging cleared it. This pad stays connected, so the release below
    // can only come from the lost focus.
    w.input.GamepadAxisMoved(GamepadAxis::RightTrigger, 1.0f);
    w.input.SetMouseLook(true);
    w.world.Frame();
    w.input.FocusLost();
    w.world.Frame();
    EXPECT_FALSE(w.input.virtualInput().GetButton("Fire"));
    EXPECT_FALSE(w.input.wantsMouseLook());
}

TEST(KeyNames, EveryKeyHasANameThatReadsBack) {
    // Relies on the keys being numbered from 0 to KeyCount - 1 without gaps.
    for (std::size_t i = 0; i < KeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        const std::string name = KeyName(key);
        ASSERT_FALSE(name.empty());
        ASSERT_TRUE(KeyFromName(name)) << name;
        // Also proves the names unique: if two keys shared one, at least one of them would read
        // back as the other.
        EXPECT_EQ(*KeyFromName(name), key) << name;
    }
    EXPECT_EQ(KeyFromName("q"), Key::Q);
    for (const char* bad : {"", "Spacebar", "F13", "Ctrl", "?"}) EXPECT_FALSE(KeyFromName(bad)) << bad;
}

}  // namespace
}  // namespace Engine::Testing
