// Pointer events of a frame and the pointers that are down.
#include <gtest/gtest.h>

#include "engine/input/InputService.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// Checks how queued pointer calls become the event list of a frame and the set of pointers that
// are down. Tests inject calls, run a frame, then read pointerEvents(), pointers() and the
// position lookups, which reflect the frames run so far. Further tests cover the flip from window
// to screen coordinates and the InputDriver, whose taps and drags are counted by a component
// during Update.
struct PointerFixture : ::testing::Test {
    TestWorld world;
    InputService& input = world.runtime().AddService<InputService>();
};

void ExpectEvent(const PointerEvent& e, PointerPhase phase, int id, Vector2 position, Vector2 delta, Vector2 press) {
    EXPECT_EQ(e.phase, phase);
    EXPECT_EQ(e.pointerId, id);
    EXPECT_EQ(e.position, position);
    EXPECT_EQ(e.delta, delta);
    EXPECT_EQ(e.pressPosition, press);
}

TEST_F(PointerFixture, EventsOfTheFrameInOrderWithDeltasAndThePointersThatAreDown) {
    input.PointerMove(MousePointerId, {5, 5});  // hovering: remembered, not an event
    // The earlier hover at {5, 5} does not count toward this press: its event has delta {0, 0},
    // not {5, 5}.
    input.PointerDown(MousePointerId, {10, 10});
    input.PointerDown(0, {100, 200});
    // Moves within a frame are not merged, and each delta is taken from the previous position:
    // {14, 13} - {10, 10} = {4, 3}, then {20, 10} - {14, 13} = {6, -3}. The press position stays
    // {10, 10}.
    input.PointerMove(MousePointerId, {14, 13});
    input.PointerMove(MousePointerId, {20, 10});
    input.PointerUp(7, {1, 1});  // never went down: ignored
    world.Frame();

    const auto& events = input.pointerEvents();
    ASSERT_EQ(events.size(), 4u);
    ExpectEvent(events[0], PointerPhase::Down, MousePointerId, {10, 10}, {0, 0}, {10, 10});
    ExpectEvent(events[1], PointerPhase::Down, 0, {100, 200}, {0, 0}, {100, 200});
    ExpectEvent(events[2], PointerPhase::Move, MousePointerId, {14, 13}, {4, 3}, {10, 10});
    ExpectEvent(events[3], PointerPhase::Move, MousePointerId, {20, 10}, {6, -3}, {10, 10});
    ASSERT_EQ(input.pointers().size(), 2u);
    EXPECT_EQ(input.pointers()[0].id, MousePointerId);
    EXPECT_EQ(input.FindPointer(0)->position, (Vector2{100, 200}));

    input.PointerUp(MousePointerId, {21, 11});
    world.Frame();
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    // The release carries its own movement, {21, 11} - {20, 10} = {1, 1}, measured from the last
    // move of the frame before.
    ExpectEvent(input.pointerEvents()[0], PointerPhase::Up, MousePointerId, {21, 11}, {1, 1}, {10, 10});
    EXPECT_EQ(input.FindPointer(MousePointerId), nullptr);
    EXPECT_NE(input.FindPointer(0), nullptr);

    input.PointerMove(MousePointerId, {300, 400});
    world.Frame();
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_EQ(input.LastPointerPosition(MousePointerId), (Vector2{300, 400}));
    EXPECT_FALSE(input.LastPointerPosition(9).has_value());
    input.PointerUp(0, {100, 200});
    world.Frame();
    EXPECT_FALSE(input.LastPointerPosition(0).has_value()) << "a lifted finger is nowhere";
}

TEST_F(PointerFixture, ASecondDownWithoutUpCancelsTheFirstPress) {
    input.PointerDown(2, {1, 1});
    world.Frame();
    input.PointerDown(2, {50, 60});
    world.Frame();
    const auto& events = input.pointerEvents();
    ASSERT_EQ(events.size(), 2u);
    // The cancel has to come before the new Down, so a listener can end the old press first. The
    // new press starts afresh, with delta {0, 0} rather than {49, 59}.
    EXPECT_EQ(events[0].phase, PointerPhase::Canceled);
    ExpectEvent(events[1], PointerPhase::Down, 2, {50, 60}, {0, 0}, {50, 60});
    EXPECT_EQ(input.pointers().size(), 1u);
}

TEST(ScreenPoints, WindowPointsFlipToBottomLeftOrigin) {
    // Only y changes, to height minus y: 720 - 0 = 720 and 720 - 700 = 20.
    EXPECT_EQ(ScreenPointFromTopLeft({30, 0}, 720), (Vector2{30, 720}));
    EXPECT_EQ(ScreenPointFromTopLeft({30, 700}, 720), (Vector2{30, 20}));
}

}  // namespace
}  // namespace Engine::Testing

// The shared input driver of the test harness taps and drags through the same queue as the platform.
#include "tests/support/InputDriver.h"

namespace Engine::Testing {
namespace {

TEST(InputDriver, TapAndDragReachTheServiceAsPointerEvents) {
    TestWorld world;
    InputDriver in(world);
    int downs = 0, ups = 0, moves = 0;
    struct Counter : Component {
        InputService* input;
        int *downs, *ups, *moves;
        void Update() override {
            for (auto& e : input->pointerEvents()) {
                if (e.phase == PointerPhase::Down) ++*downs;
                if (e.phase == PointerPhase::Up) ++*ups;
                if (e.phase == PointerPhase::Move) ++*moves;
            }
        }
    };
    auto& c = world.Create("c").AddComponent<Counter>();
    // Update dereferences these pointers, so they must be set before the first frame runs.
    c.input = &in.input();
    c.downs = &downs;
    c.ups = &ups;
    c.moves = &moves;
    world.Frame();
    in.Tap({10, 10});
    in.Drag({10, 10}, {10, 110}, 4);
    // Tap and Drag each give one Down and one Up, and the 4 passed to Drag gives four Moves. The
    // driver runs the frames itself, so the totals are gathered in Update.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(moves, 4);
    in.PressKey(Key::Escape);
    EXPECT_FALSE(in.input().GetKey(Key::Escape));
}

}  // namespace
}  // namespace Engine::Testing
