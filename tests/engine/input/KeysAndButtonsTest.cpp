// Keys, key bindings and virtual buttons: what "pressed this frame" and "held" mean, frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputService.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// Feeds keys, pointers, focus changes and button presses to the input service and checks which
// flags a query returns frame by frame. A test injects a change, calls world.Frame() to apply it,
// then reads down, held and up back as one Seen and compares it with a named state. A key queried
// before that Frame() still shows its old state. ButtonProbe takes the same reading from inside
// Update.
struct Seen {
    bool down, held, up;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{down " << s.down << ", held " << s.held << ", up " << s.up << "}";
}

// Records, in every Update, what game code sees of one virtual button.
struct ButtonProbe : Component {
    std::string button;
    std::vector<Seen> seen;
    std::function<void(int frame)> duringUpdate;
    explicit ButtonProbe(std::string name) : button(std::move(name)) {}
    void Update() override {
        // Runs before the flags are sampled, so a change that took effect at once would show up in
        // this frame's own entry. The size is read before push_back, so the first frame is number
        // 0.
        if (duringUpdate) duringUpdate(static_cast<int>(seen.size()));
        auto& v = Runtime::Current().GetService<InputService>()->virtualInput();
        seen.push_back({v.GetButtonDown(button), v.GetButton(button), v.GetButtonUp(button)});
    }
};

// Members initialise in declaration order: input needs the world's runtime and buttons needs
// input, so this order has to stay.
struct InputFixture : ::testing::Test {
    TestWorld world;
    InputService& input = world.runtime().AddService<InputService>();
    VirtualInput& buttons = input.virtualInput();

    Seen KeySeen(Key k) const { return {input.GetKeyDown(k), input.GetKey(k), input.GetKeyUp(k)}; }
    Seen ButtonSeen(const std::string& b) const {
        return {buttons.GetButtonDown(b), buttons.GetButton(b), buttons.GetButtonUp(b)};
    }
};

// held is the state at the end of the frame, which is why Tapped has down and up set but not held.
constexpr Seen Pressed{true, true, false}, Held{false, true, false}, Released{false, false, true},
    Idle{false, false, false}, Tapped{true, false, true};

TEST_F(InputFixture, KeyIsDownForExactlyOneFrameAndHeldUntilReleased) {
    input.KeyDown(Key::Space);
    EXPECT_EQ(KeySeen(Key::Space), Idle) << "injected events wait for the next frame";
    world.Frame();
    EXPECT_EQ(KeySeen(Key::Space), Pressed);
    world.Frame();
    EXPECT_EQ(KeySeen(Key::Space), Held);
    input.KeyDown(Key::Space);  // auto-repeat of a held key
    world.Frame();
    EXPECT_EQ(KeySeen(Key::Space), Held);
    input.KeyUp(Key::Space);
    world.Frame();
    EXPECT_EQ(KeySeen(Key::Space), Released);
    world.Frame();
    EXPECT_EQ(KeySeen(Key::Space), Idle);
    EXPECT_EQ(KeySeen(Key::Escape), Idle);
}

TEST_F(InputFixture, ATapWithinOneFrameIsStillSeenAsPressedAndReleased) {
    input.BindKey(Key::R, "Reload");
    input.KeyDown(Key::R);
    input.KeyUp(Key::R);
    world.Frame();
    EXPECT_EQ(KeySeen(Key::R), Tapped);
    EXPECT_EQ(ButtonSeen("Reload"), Tapped);
    world.Frame();
    EXPECT_EQ(ButtonSeen("Reload"), Idle);
}

// A button held from several sources stays held until the last one lets go, and goes down and up only once.
TEST_F(InputFixture, ButtonHeldBySeveralSourcesUntilAllRelease) {
    input.BindKey(Key::Space, "Fire");
    input.BindKey(Key::Q, "SwitchWeapon");
    input.BindKey(Key::Tab, "SwitchWeapon");
    int onScreenFire = 0;
    // The local's address yields a source distinct from the keys; the int's value is never read.
    const auto screen = VirtualInput::SourceOf(&onScreenFire);

    struct Step {
        std::function<void()> act;
        std::string button;
        Seen expected;
    };
    // Each step runs one frame and state carries over, so the rows depend on their order. Fire
    // gains Space in step 0 and the screen source in step 1; Space up in step 2 still leaves one
    // source, so Fire stays Held until step 3.
    const std::vector<Step> steps = {
        {[&] { input.KeyDown(Key::Space); }, "Fire", Pressed},
        {[&] { buttons.SetButtonDown("Fire", screen); }, "Fire", Held},
        {[&] { input.KeyUp(Key::Space); }, "Fire", Held},
        {[&] { buttons.SetButtonUp("Fire", screen); }, "Fire", Released},
        {[&] { buttons.SetButtonUp("Fire", screen); }, "Fire", Idle},  // a second release changes nothing
        {[&] { input.KeyDown(Key::Q); }, "SwitchWeapon", Pressed},
        {[&] { input.KeyDown(Key::Tab); }, "SwitchWeapon", Held},
        {[&] { input.KeyUp(Key::Q); }, "SwitchWeapon", Held},
        {[&] { input.KeyUp(Key::Tab); }, "SwitchWeapon", Released},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        world.Frame();
        EXPECT_EQ(ButtonSeen(steps[i].button), steps[i].expected) << "step " << i;
    }
}

// Changes made during Update (by game code or the bot) are seen from the next frame on, for one frame.
TEST_F(InputFixture, ButtonPressedDuringUpdateCountsFromTheNextFrame) {
    auto& probe = world.Create("probe").AddComponent<ButtonProbe>("Reload");
    // The press in frame 1 leaves entry 1 Idle and shows as Pressed in entry 2; the release in
    // frame 3 leaves entry 3 Held and shows as Released in entry 4.
    probe.duringUpdate = [&](int frame) {
        if (frame == 1) buttons.SetButtonDown("Reload");
        if (frame == 3) buttons.SetButtonUp("Reload");
    };
    world.Frames(6);
    EXPECT_EQ(probe.seen, (std::vector<Seen>{Idle, Idle, Pressed, Held, Released, Idle}));
}

TEST_F(InputFixture, UnbindingAHeldKeyReleasesItsButton) {
    input.BindKey(Key::E, "FireMissile");
    input.KeyDown(Key::E);
    world.Frame();
    input.UnbindKey(Key::E);
    world.Frame();
    EXPECT_EQ(ButtonSeen("FireMissile"), Released);
    // Both events fall in one frame and the last is a press, so held is true along with down and
    // up; a press followed by a release would give Tapped.
    input.KeyUp(Key::E);
    input.KeyDown(Key::E);
    world.Frame();
    EXPECT_EQ(KeySeen(Key::E), (Seen{true, true, true})) << "released and pressed again";
    EXPECT_EQ(ButtonSeen("FireMissile"), Idle) << "the key no longer presses it";
}

TEST_F(InputFixture, LosingFocusReleasesHeldKeysAndCancelsPointers) {
    input.BindKey(Key::Space, "Fire");
    input.KeyDown(Key::Space);
    input.PointerDown(3, {10, 20});
    world.Frame();
    input.FocusLost();
    world.Frame();
    EXPECT_TRUE(input.focusLost());
    EXPECT_FALSE(input.hasFocus());
    EXPECT_EQ(KeySeen(Key::Space), Released);
    EXPECT_EQ(ButtonSeen("Fire"), Released);
    // The earlier frame's Down has left the list, so the cancel stands alone; ASSERT stops before
    // indexing an empty list.
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].phase, PointerPhase::Canceled);
    EXPECT_TRUE(input.pointers().empty());
    input.FocusGained();
    world.Frame();
    EXPECT_FALSE(input.focusLost());
    EXPECT_TRUE(input.hasFocus());
}

}  // namespace
}  // namespace Engine::Testing
