// SDL events to the input service, without a window: positions in drawable pixels from the bottom-left (also on
// a high-DPI drawable), the mouse as the mouse pointer, fingers as pointers of their own, keys, focus and quit.
#include <gtest/gtest.h>

#include "engine/platform/WindowEvents.h"
#include "tests/support/TestHarness.h"

namespace Engine {
namespace {

// x and y are window points counted from the top-left, as SDL reports them. SDL_TOUCH_MOUSEID in
// which marks a mouse event that SDL made up from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The relative motion stays zero; the mouse-look test fills it in itself.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y are fractions of the window from 0 to 1, with y growing downwards. The touch device is
// the same for all, so fingers differ by their finger id alone.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Member order matters: the input service is added to world's runtime, and events is built on that
// service. Tests pass events to Handle and then call Frame before they read the input.
struct EventsWorld {
    Testing::TestWorld world;
    InputService& input = world.runtime().AddService<InputService>();
    WindowEvents events{input};
    void Frame() { world.Frame(); }
};

TEST(WindowEvents, MousePositionsAreDrawablePixelsFromTheBottomLeft) {
    struct Case {
        const char* name;
        int windowW, windowH, drawableW, drawableH;
        int x, y;
        Vector2 expected;
    };
    // The height is flipped before scaling. For the fractional case x is 10 * 1.5 = 15 and y is
    // (500 - 100) * 1.5 = 600.
    const Case cases[] = {
        {"plain", 1280, 720, 1280, 720, 100, 20, {100, 700}},
        {"top-left corner", 1280, 720, 1280, 720, 0, 0, {0, 720}},
        {"high-DPI doubles", 1280, 720, 2560, 1440, 100, 20, {200, 1400}},
        {"fractional scale", 1000, 500, 1500, 750, 10, 100, {15, 600}},
    };
    for (const Case& c : cases) {
        EventsWorld w;
        w.events.SetSizes(c.windowW, c.windowH, c.drawableW, c.drawableH);
        EXPECT_EQ(Screen::width(), c.drawableW) << c.name;
        EXPECT_EQ(Screen::height(), c.drawableH) << c.name;
        w.events.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y));
        w.Frame();
        const Pointer* mouse = w.input.FindPointer(MousePointerId);
        // Asserted, because the pointer is dereferenced next.
        ASSERT_NE(mouse, nullptr) << c.name;
        EXPECT_FLOAT_EQ(mouse->position.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(mouse->position.y, c.expected.y) << c.name;
    }
}

TEST(WindowEvents, TheLeftButtonDragsTheMousePointerAndOtherButtonsAndTouchMiceAreDropped) {
    EventsWorld w;
    w.events.SetSizes(1280, 720, 1280, 720);
    w.events.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 700, SDL_BUTTON_RIGHT));
    // SDL reports a touch both as a finger and as a mouse; taking both would count one touch
    // twice.
    w.events.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 700, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    w.Frame();
    EXPECT_TRUE(w.input.pointers().empty());

    w.events.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 700));
    w.events.Handle(MouseMotion(100, 628));
    w.events.Handle(MouseMotion(500, 100, SDL_TOUCH_MOUSEID));  // made up from a finger: ignored
    w.events.Handle(MouseButton(SDL_MOUSEBUTTONUP, 100, 628));
    w.Frame();
    const auto& events = w.input.pointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, PointerPhase::Down);
    EXPECT_EQ(events[1].phase, PointerPhase::Move);
    // The mouse went from 700 to 628 in window points, which grow downwards, so the delta is 72
    // upwards.
    EXPECT_FLOAT_EQ(events[1].delta.y, 72.0f);  // up the screen is up
    EXPECT_EQ(events[2].phase, PointerPhase::Up);
    for (const PointerEvent& e : events) EXPECT_EQ(e.pointerId, MousePointerId);
}

TEST(WindowEvents, EachFingerIsAPointerOfItsOwnAndIdsAreReusedWhenLifted) {
    EventsWorld w;
    w.events.SetSizes(640, 360, 1280, 720);  // normalised finger positions scale to the drawable
    // SDL's finger ids can be arbitrary numbers; the pointers get small ids from 0 in the order
    // the fingers go down.
    w.events.Handle(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    w.events.Handle(Finger(SDL_FINGERDOWN, 1002, 0.75f, 0.0f));
    w.Frame();
    ASSERT_EQ(w.input.pointers().size(), 2u);
    EXPECT_EQ(w.input.pointers()[0].id, 0);
    EXPECT_EQ(w.input.pointers()[1].id, 1);
    // x is 0.25 * 1280 = 320 and y is (1 - 0.5) * 720 = 360. The second finger's y of 0 is the top
    // edge, hence 720.
    EXPECT_FLOAT_EQ(w.input.pointers()[0].position.x, 320.0f);
    EXPECT_FLOAT_EQ(w.input.pointers()[0].position.y, 360.0f);
    EXPECT_FLOAT_EQ(w.input.pointers()[1].position.y, 720.0f);

    w.events.Handle(Finger(SDL_FINGERMOTION, 1001, 0.25f, 0.25f));
    w.events.Handle(Finger(SDL_FINGERUP, 1001, 0.25f, 0.25f));
    w.events.Handle(Finger(SDL_FINGERMOTION, 4242, 0.5f, 0.5f));  // never went down here: dropped
    w.Frame();
    ASSERT_EQ(w.input.pointers().size(), 1u);
    // The remaining finger keeps its id when the first one lifts, so a drag in progress is not
    // renumbered.
    EXPECT_EQ(w.input.pointers()[0].id, 1);
    // The move and the up of finger 1001; the unknown finger adds nothing.
    EXPECT_EQ(w.input.pointerEvents().size(), 2u);

    w.events.Handle(Finger(SDL_FINGERDOWN, 1003, 0.5f, 0.5f));  // takes the free id 0
    w.Frame();
    EXPECT_NE(w.input.FindPointer(0), nullptr);
}

TEST(WindowEvents, KeysMapToTheGamesKeysAndRepeatsAreNotPresses) {
    // Some keys share a target: the Android back key acts as Escape and the keypad's Enter as
    // Enter.
    const std::pair<SDL_Keycode, Key> mapped[] = {
        {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape}, {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter}, {SDLK_TAB, Key::Tab},     {SDLK_q, Key::Q},         {SDLK_e, Key::E},
        {SDLK_r, Key::R},           {SDLK_t, Key::T},          {SDLK_UP, Key::Up},       {SDLK_RIGHT, Key::Right},
        {SDLK_0, Key::Digit0},      {SDLK_7, Key::Digit7},     {SDLK_9, Key::Digit9},    {SDLK_F3, Key::F3},
        {SDLK_a, Key::A},           {SDLK_z, Key::Z},          {SDLK_p, Key::P},         {SDLK_F12, Key::F12},
        {SDLK_LSHIFT, Key::LeftShift}, {SDLK_BACKSPACE, Key::Backspace}};
    for (const auto& [code, key] : mapped) {
        // An unmapped key gives an empty result, so this must hold before the dereference below.
        ASSERT_TRUE(KeyFromSdl(code)) << code;
        EXPECT_EQ(*KeyFromSdl(code), key) << code;
    }
    EXPECT_FALSE(KeyFromSdl(SDLK_F13));
    EXPECT_FALSE(KeyFromSdl(SDLK_CAPSLOCK));

    EventsWorld w;
    w.events.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    w.Frame();
    EXPECT_TRUE(w.input.GetKeyDown(Key::Space));
    // A held key sends further key-down events with the repeat flag set; they must not look like
    // new presses, yet the key stays held.
    w.events.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, true));
    w.Frame();
    EXPECT_FALSE(w.input.GetKeyDown(Key::Space));
    EXPECT_TRUE(w.input.GetKey(Key::Space));
    w.events.Handle(KeyEvent(SDL_KEYUP, SDLK_SPACE));
    w.Frame();
    EXPECT_TRUE(w.input.GetKeyUp(Key::Space));
}

TEST(WindowEvents, FocusLossReleasesEverythingResizesAreReportedAndQuitEndsTheLoop) {
    EventsWorld w;
    int resizes = 0;
    w.events.onSizeChanged = [&resizes] { ++resizes; };
    w.events.SetSizes(1280, 720, 1280, 720);
    w.events.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    w.events.Handle(KeyEvent(SDL_KEYDOWN, SDLK_r));
    w.Frame();
    // Handle returns true while the loop should go on; the quit event at the end returns false.
    EXPECT_TRUE(w.events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    w.Frame();
    EXPECT_TRUE(w.input.focusLost());
    EXPECT_FALSE(w.input.hasFocus());
    EXPECT_TRUE(w.input.pointers().empty());
    EXPECT_FALSE(w.input.GetKey(Key::R));
    w.events.Handle(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));  // the cancelled press gives no stray up
    w.events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    w.Frame();
    EXPECT_TRUE(w.input.hasFocus());
    EXPECT_TRUE(w.input.pointerEvents().empty());

    w.events.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    // One, although SetSizes ran after the callback was set: setting the sizes does not report a
    // resize, the window event does.
    EXPECT_EQ(resizes, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(w.events.Handle(quit));
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// Mouse-look: the motion is relative (y up, drawable pixels), the left button is a key instead of a pointer, and
// the back key hands the cursor back.
TEST(WindowEvents, MouseLookReportsRelativeMotionAndButtonsAsKeysUntilTheBackKey) {
    EventsWorld w;
    w.events.SetSizes(640, 360, 1280, 720);  // a high-DPI drawable: two pixels per point
    // Two switches belong together: the input service holds the wish for mouse-look, and
    // WindowEvents needs its own to translate events that way.
    w.input.SetMouseLook(true);
    w.events.SetMouseLook(true);
    SDL_Event motion = MouseMotion(100, 100);
    motion.motion.xrel = 5;
    motion.motion.yrel = -3;  // up on the screen
    w.events.Handle(motion);
    w.events.Handle(motion);
    w.events.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    w.Frame();
    // Both motions of the frame add up at two pixels per point: 2 * 5 * 2 = 20 to the right and 2
    // * 3 * 2 = 12 upwards.
    EXPECT_EQ(w.input.mouseLookDelta(), (Vector2{20, 12}));
    EXPECT_TRUE(w.input.pointerEvents().empty());
    EXPECT_TRUE(w.input.GetKeyDown(Key::MouseLeft));

    w.events.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    w.Frame();
    // The press of Escape withdraws the wish inside the input service.
    EXPECT_FALSE(w.input.wantsMouseLook());
    EXPECT_EQ(w.input.mouseLookDelta(), Vector2::zero());
    // The window follows the input's wish; the press that began as a key ends as one.
    w.events.SetMouseLook(false);
    // Mouse-look is already off, but the press was delivered as a key. Delivered as a pointer,
    // this release would leave MouseLeft held.
    w.events.Handle(MouseButton(SDL_MOUSEBUTTONUP, 100, 100));
    w.Frame();
    EXPECT_TRUE(w.input.GetKeyUp(Key::MouseLeft));
    EXPECT_TRUE(w.input.pointerEvents().empty());
    w.events.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    w.Frame();
    ASSERT_EQ(w.input.pointerEvents().size(), 1u);  // a pointer again
}

// A gamepad through SDL's own game-controller layer: a virtual pad is plugged in, opened, moved, pressed and
// pulled out, and everything it held is let go.
TEST(WindowEvents, AVirtualGamepadIsOpenedOnPlugInAndItsSticksTriggersAndButtonsReachTheInput) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The test needs a handle of its own to set the virtual pad's axes and buttons.
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    EventsWorld w;
    w.input.BindGamepadButton(GamepadButton::RightTrigger, "Fire");
    // SDL_JoystickUpdate turns the pad's new state into queued events, the loop hands them over,
    // and the frame lets the input service take them in.
    auto pump = [&w] {
        SDL_Event e;
        SDL_JoystickUpdate();
        while (SDL_PollEvent(&e)) w.events.Handle(e);
        w.Frame();
    };
    // The attached pad is announced by an event too, so it is not counted before this first round.
    pump();
    EXPECT_EQ(w.input.gamepadCount(), 1);

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    // SDL's stick axis grows downwards, so the sign is flipped. The negative side reaches one step
    // further: -32768 divided by 32767 would give slightly more than 1, yet exactly 1 is expected.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32768);  // pushed away: up
    // A trigger is an axis, but about 0.92 of its travel must count as a pressed button and drive
    // the bound "Fire".
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 1);
    pump();
    EXPECT_FLOAT_EQ(w.input.GetGamepadAxis(GamepadAxis::RightX), 1.0f);
    EXPECT_FLOAT_EQ(w.input.GetGamepadAxis(GamepadAxis::RightY), 1.0f);
    EXPECT_TRUE(w.input.GetGamepadButtonDown(GamepadButton::Y));
    EXPECT_TRUE(w.input.GetGamepadButton(GamepadButton::RightTrigger));
    EXPECT_TRUE(w.input.virtualInput().GetButton("Fire"));

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);  // the back key
    pump();
    EXPECT_TRUE(w.input.GetKeyDown(Key::Escape));

    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    pump();
    // The stick, trigger and B were never released by the test; pulling the pad out alone has to
    // clear them, including the Escape that B was holding.
    EXPECT_EQ(w.input.gamepadCount(), 0);
    EXPECT_FALSE(w.input.virtualInput().GetButton("Fire"));
    EXPECT_EQ(w.input.GetGamepadAxis(GamepadAxis::RightX), 0.0f);
    EXPECT_TRUE(w.input.GetKeyUp(Key::Escape));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace Engine
