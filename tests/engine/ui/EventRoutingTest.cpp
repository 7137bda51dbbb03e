// Which object receives pointer events: hit order, pass-through, handler lookup, capture while dragging.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace Engine::Testing {
namespace {

using Log_ = std::vector<std::string>;
// The middle of a 1920 x 1080 screen. Elements placed at {0, 0} below lie around this point, so
// the offsets in the tests count from their middle: a 100 wide element ends 50 px to the right.
constexpr Vector2 Centre{960, 540};

// Two overlapping elements; "top" is later in the hierarchy (inside a plain "holder"), so drawn above "bottom".
struct Overlap : UiTestWorld {
    // The members are built in the order they are declared and each takes its parent from one
    // above it, so their order here is also the drawing order. Moving "top" above "holder" would
    // read a reference that is not yet bound.
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& bottom = Element("bottom", canvas.transform(), {0, 0}, {400, 400});
    GameObject& holder = world.Create("holder", &canvas.transform());
    GameObject& top = Element("top", holder.transform(), {0, 0}, {200, 200});
    Overlap() {
        holder.AddComponent<RectTransform>();
        // Both objects record into the same log, so an event that goes to the wrong one shows up
        // as a wrong name or an extra entry.
        Record(bottom);
        Record(top);
    }
};

// The change is made to a fresh Overlap in each round, so no case sees the switches of the one
// before. The click lies inside both elements, 400 and 200 wide about the same point, and so what
// receives it depends on the change alone.
TEST(EventRouting, ClickReachesTheTopmostGraphicThatCatchesInput) {
    struct Case {
        const char* name;
        std::function<void(Overlap&)> change;
        std::string receiver;
    };
    const Case cases[] = {
        {"nothing changed", [](Overlap&) {}, "top"},
        {"raycast target off", [](Overlap& o) { o.top.GetComponent<Image>()->raycastTarget = false; }, "bottom"},
        {"group above does not block",
         [](Overlap& o) { o.holder.AddComponent<CanvasGroup>().blocksRaycasts = false; }, "bottom"},
        {"group that does not block, overridden below",
         [](Overlap& o) {
             o.holder.AddComponent<CanvasGroup>().blocksRaycasts = false;
             // The new group on "top" leaves its own blocksRaycasts at the default. Ignoring the
             // holder's group cuts off the false from above, and "top" catches the click again.
             o.top.AddComponent<CanvasGroup>().ignoreParentGroups = true;
         },
         "top"},
        {"group disabled", [](Overlap& o) {
             auto& g = o.holder.AddComponent<CanvasGroup>();
             g.blocksRaycasts = false;
             // A disabled group counts as absent, so its blocksRaycasts = false has no effect on
             // the objects below it.
             g.SetEnabled(false);
         }, "top"},
        {"object inactive", [](Overlap& o) { o.top.SetActive(false); }, "bottom"},
        {"graphic disabled", [](Overlap& o) { o.top.GetComponent<Image>()->SetEnabled(false); }, "bottom"},
    };
    for (const Case& c : cases) {
        Overlap o;
        c.change(o);
        o.Click(Centre);
        // The whole log is compared: one receiver gets down, up and click in this order, and the
        // other element gets nothing.
        EXPECT_EQ(o.log, (Log_{c.receiver + ":Down", c.receiver + ":Up", c.receiver + ":Click"})) << c.name;
    }
}

// The steps build on each other: every change stays in force for the checks after it, so
// reordering them changes the expected names. Sorting order is compared first, then which canvas
// was enabled later, and within a canvas the place in the hierarchy.
TEST(EventRouting, SiblingOrderThenCanvasSortingOrderDecideWhatIsOnTop) {
    UiTestWorld ui;
    Canvas& front = ui.MakeCanvas("front", 5);
    Canvas& back = ui.MakeCanvas("back", 0);
    auto& a = ui.Element("a", back.transform(), {0, 0}, {300, 300});
    ui.Element("aChild", a.transform(), {0, 0}, {100, 100});
    auto& b = ui.Element("b", back.transform(), {0, 0}, {200, 200});
    auto& f = ui.Element("f", front.transform(), {0, 0}, {50, 50});

    // ObjectUnder gives null where no graphic is hit; the helper turns that into "none" so that a
    // miss can be compared like a name.
    auto topAt = [&](Vector2 p) {
        GameObject* o = ui.events.ObjectUnder(p);
        return o ? o->name() : std::string("none");
    };
    EXPECT_EQ(topAt(Centre), "f") << "higher sorting order wins though created first";
    f.SetActive(false);
    EXPECT_EQ(topAt(Centre), "b") << "a later sibling lies over an earlier sibling's deeper child";
    // The drawing order within "back" is now b, a, aChild. The same three objects cover the centre
    // as before, but "b" has gone from the top to the bottom.
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(topAt(Centre), "aChild") << "a child lies over its parent";
    // 120 px to the right lies within "a" alone: it reaches 150 px from the centre, "b" 100 and
    // "aChild" 50.
    EXPECT_EQ(topAt(Centre + Vector2{120, 0}), "a");
    f.SetActive(true);
    front.sortingOrder = -1;
    EXPECT_EQ(topAt(Centre), "aChild");
    front.sortingOrder = 0;
    EXPECT_EQ(topAt(Centre), "aChild") << "equal sorting order: the canvas enabled later is on top";
    // Switching the object off and on enables its canvas anew. That makes it the later of two
    // canvases with sorting order 0, so "f" comes out on top without a change of number.
    front.gameObject().SetActive(false);
    front.gameObject().SetActive(true);
    EXPECT_EQ(topAt(Centre), "f");

    // The full list runs from the topmost hit to the lowest, and its first entry agrees with
    // ObjectUnder. Front's canvas comes first, then "back" in reverse drawing order.
    auto hits = ui.events.RaycastAll(Centre);
    std::vector<std::string> names;
    for (const GraphicRaycastHit& h : hits) names.push_back(h.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"f", "aChild", "a", "b"}));
    EXPECT_EQ(topAt({5, 5}), "none");
}

// The click hits "icon", which has no handler, so the search goes up through its parents and stops
// at "panel". The event data keeps the two apart: the raycast names the graphic that was hit,
// pointerPress the object that took the press.
TEST(EventRouting, EventsGoToTheNearestHandlerAboveTheHitGraphic) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& panel = ui.Element("panel", canvas.transform(), {0, 0}, {400, 400});
    auto& icon = ui.Element("icon", panel.transform(), {0, 0}, {50, 50});  // a graphic without handlers
    auto& recorder = ui.Record(panel);
    ui.Click(Centre);
    EXPECT_EQ(ui.log, (Log_{"panel:Down", "panel:Up", "panel:Click"}));
    EXPECT_EQ(recorder.last.pointerCurrentRaycast, &icon);
    EXPECT_EQ(recorder.last.pointerPress, &panel);

    // The hover state is read after a frame, once the queued move has been delivered. The second
    // move to {5, 5} shows that it is also cleared when the pointer leaves.
    ui.input.PointerMove(MousePointerId, Centre);
    ui.world.Frame();
    EXPECT_TRUE(ui.events.IsPointerOverGameObject());
    ui.input.PointerMove(MousePointerId, {5, 5});
    ui.world.Frame();
    EXPECT_FALSE(ui.events.IsPointerOverGameObject());
    EXPECT_FALSE(ui.events.IsPointerOverGameObject(4)) << "a pointer never seen";
}

// The press binds the pointer to "pad". From then on the drag, up and end events go there,
// whatever lies under the pointer, until the up releases it.
TEST(EventRouting, DragAndUpGoToThePressedObjectEvenAfterItIsLeft) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& pad = ui.Record(ui.Element("pad", canvas.transform(), {0, 0}, {100, 100}));
    ui.Record(ui.Element("other", canvas.transform(), {400, 0}, {300, 300}));

    ui.input.PointerDown(0, Centre);
    ui.input.PointerMove(0, Centre + Vector2{6, 0});  // below the 10 px threshold: no drag yet
    ui.world.Frame();
    EXPECT_EQ(ui.log, (Log_{"pad:Down"}));
    ui.input.PointerMove(0, Centre + Vector2{20, 0});
    // "other" spans 250 to 550 px right of the centre, so +400 is well inside it and far outside
    // "pad", which ends at 50.
    ui.input.PointerMove(0, Centre + Vector2{400, 5});  // over "other" now
    ui.world.Frame();
    // The move that crosses the threshold gives both BeginDrag and a Drag. The two moves of this
    // frame are delivered one by one, not merged, hence the second Drag.
    EXPECT_EQ(ui.log, (Log_{"pad:Down", "pad:BeginDrag", "pad:Drag", "pad:Drag"}));
    // The delta counts from the previous move, not from the press: {400, 5} minus {20, 0} is {380,
    // 5}.
    EXPECT_EQ(pad.last.delta, (Vector2{380, 5}));
    EXPECT_EQ(pad.last.pressPosition, Centre);
    EXPECT_EQ(pad.last.pointerPress, &pad.gameObject());
    EXPECT_TRUE(pad.last.dragging);
    ASSERT_NE(ui.events.FindPress(0), nullptr);

    ui.input.PointerUp(0, Centre + Vector2{400, 5});
    ui.world.Frame();
    EXPECT_EQ(ui.log, (Log_{"pad:Down", "pad:BeginDrag", "pad:Drag", "pad:Drag", "pad:Up", "pad:EndDrag"}))
        << "no click: the up was elsewhere; nothing for the object under the up";
    // The raycast in the event data still follows the pointer and names "other", though the event
    // itself went to "pad".
    EXPECT_EQ(pad.last.pointerCurrentRaycast->name(), "other");
    EXPECT_EQ(ui.events.FindPress(0), nullptr);

    ui.log.clear();
    ui.input.PointerDown(0, Centre);
    // The slip is about 7.1 px long, under the 10 px threshold, and ends inside "pad". So no drag
    // starts and the press ends as a click.
    ui.input.PointerUp(0, Centre + Vector2{5, 5});  // a small slip is still a click
    ui.world.Frame();
    EXPECT_EQ(ui.log, (Log_{"pad:Down", "pad:Up", "pad:Click"}));
}

// A drag keeps its target's drag handlers between moves: handlers added to the target, disabled or destroyed
// during the drag are followed all the same.
TEST(EventRouting, DragHandlersAddedDisabledOrDestroyedDuringADragAreFollowed) {
    // It handles OnDrag alone, so adding it to the target in mid-drag puts one new kind of entry
    // in the log and leaves the begin and end events to the recorder.
    struct DragOnly : Component, IDragHandler {
        std::vector<std::string>* log;
        explicit DragOnly(std::vector<std::string>& l) : log(&l) {}
        void OnDrag(PointerEventData&) override { log->push_back("extra:Drag"); }
    };
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& recorder = ui.Record(ui.Element("pad", canvas.transform(), {0, 0}, {100, 100}));
    GameObject& pad = recorder.gameObject();
    // The lambda is mutable because x lives in it and grows by 20 with each call: the pointer goes
    // to 20, 40, 60 and 80 px. The first step is already past the drag threshold, and the last two
    // lie outside the 100 wide pad, where the drag still reaches it. The log is cleared first, so
    // the result holds the events of this move alone.
    auto move = [&, x = 0.0f]() mutable {
        ui.log.clear();
        ui.input.PointerMove(0, Centre + Vector2{x += 20, 0});
        ui.world.Frame();
        return ui.log;
    };
    ui.input.PointerDown(0, Centre);
    ui.world.Frame();
    EXPECT_EQ(move(), (Log_{"pad:BeginDrag", "pad:Drag"}));
    auto& extra = pad.AddComponent<DragOnly>(ui.log);
    EXPECT_EQ(move(), (Log_{"pad:Drag", "extra:Drag"}));
    recorder.SetEnabled(false);
    EXPECT_EQ(move(), (Log_{"extra:Drag"}));
    recorder.SetEnabled(true);
    Destroy(&extra);
    // This frame has no pointer input. It lets the destroyed handler go before the next move is
    // delivered.
    ui.world.Frame();
    EXPECT_EQ(move(), (Log_{"pad:Drag"}));
}

// Two pointers are mixed within one frame, and the log keeps the order of the input across both.
// Pointer 0 drags "left" while pointer 1 presses and clicks "right", so neither press may
// overwrite the other.
TEST(EventRouting, EachPointerKeepsItsOwnPress) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    ui.Record(ui.Element("left", canvas.transform(), {-400, 0}, {200, 200}));
    ui.Record(ui.Element("right", canvas.transform(), {400, 0}, {200, 200}));
    ui.input.PointerDown(0, Centre - Vector2{400, 0});
    ui.input.PointerDown(1, Centre + Vector2{400, 0});
    ui.input.PointerMove(0, Centre - Vector2{300, 0});
    ui.input.PointerUp(1, Centre + Vector2{400, 0});
    // This up comes at a new position, 300 px from the last move, so one more Drag is delivered
    // before Up and EndDrag. There is no click, as the pointer was dragged and has left the
    // element.
    ui.input.PointerUp(0, Centre);
    ui.world.Frame();
    EXPECT_EQ(ui.log, (Log_{"left:Down", "right:Down", "left:BeginDrag", "left:Drag", "right:Up", "right:Click",
                            "left:Drag", "left:Up", "left:EndDrag"}));
}

// A button inside a draggable window: dragging moves the window and ends the button's press without a click.
TEST(EventRouting, DragTakenByAParentEndsThePressOfTheChild) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& window = ui.Record(ui.Element("window", canvas.transform(), {0, 0}, {600, 400}));
    // The button takes the press but handles no drag, so the drag goes to the nearest parent that
    // does. This is why the log has no "window:Down" or "window:Up".
    auto& button = ui.Element("button", window.transform(), {0, 0}, {100, 50}).AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    ui.input.PointerDown(0, Centre);
    ui.world.Frame();
    EXPECT_TRUE(button.isPressed());
    ui.input.PointerMove(0, Centre + Vector2{0, 30});
    // The pointer is let go over the button again. Its place alone would allow a click, so the
    // count of 0 shows that the start of the drag had already ended the press.
    ui.input.PointerUp(0, Centre);
    ui.world.Frame();
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.log, (Log_{"window:BeginDrag", "window:Drag", "window:Drag", "window:EndDrag"}));
}

TEST(EventRouting, CancelledPointerEndsThePressWithoutAClick) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    ui.Record(ui.Element("pad", canvas.transform(), {0, 0}, {100, 100}));
    ui.input.PointerDown(MousePointerId, Centre);
    ui.world.Frame();
    // Losing the focus ends the press although no up was sent. The pad gets its Up and so is not
    // left pressed, but no Click, even though the pointer never moved.
    ui.input.FocusLost();
    ui.world.Frame();
    EXPECT_EQ(ui.log, (Log_{"pad:Down", "pad:Up"}));
}

// Both clicks are delivered in the same frame, the failing one first. Were the exception to leave
// the delivery, the events for "fine" would be lost with it.
TEST(EventRouting, AThrowingHandlerIsLoggedAndDeliveryGoesOn) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& failing = ui.Element("failing", canvas.transform(), {-300, 0}, {100, 100}).AddComponent<Button>();
    failing.onClick.Add([] { throw std::runtime_error("no points left"); });
    ui.Record(ui.Element("fine", canvas.transform(), {300, 0}, {100, 100}));
    // The capture has to exist before the frame runs, since the error is logged while the click is
    // delivered.
    LogCapture logs;
    ui.input.PointerDown(0, Centre - Vector2{300, 0});
    ui.input.PointerUp(0, Centre - Vector2{300, 0});
    ui.input.PointerDown(0, Centre + Vector2{300, 0});
    ui.input.PointerUp(0, Centre + Vector2{300, 0});
    ui.world.Frame();
    EXPECT_EQ(logs.Count(LogLevel::Error, "no points left"), 1);
    EXPECT_EQ(ui.log, (Log_{"fine:Down", "fine:Up", "fine:Click"}));
    EXPECT_FALSE(failing.isPressed());
}

// An on-screen control presses a virtual button while the frame's input is delivered: game code reads it in the
// same frame's Update, and a bound key holding the same button keeps it held until both let go.
struct FireButton : Component, IPointerDownHandler, IPointerUpHandler {
    // The component itself serves as the source of the press. Down and up must name the same
    // source, or the button would stay held by one that never lets go.
    void OnPointerDown(PointerEventData&) override { Buttons().SetButtonDown("Fire", VirtualInput::SourceOf(this)); }
    void OnPointerUp(PointerEventData&) override { Buttons().SetButtonUp("Fire", VirtualInput::SourceOf(this)); }
    // The service is looked up in the current runtime on each call and used without a null check,
    // so these components need a running world with an InputService.
    static VirtualInput& Buttons() { return Runtime::Current().GetService<InputService>()->virtualInput(); }
};

struct FireReader : Component {
    // One pair is added per Update, so the length of the list is also the number of frames seen.
    std::vector<std::pair<bool, bool>> seen;  // (pressed this frame, held)
    void Update() override {
        auto& v = FireButton::Buttons();
        seen.emplace_back(v.GetButtonDown("Fire"), v.GetButton("Fire"));
    }
};

// Four frames, four pairs. The pointer presses: {true, true}. Space joins in: still held, but not
// pressed anew, so {false, true}. The pointer lets go while Space holds on: {false, true}. Space
// lets go as well: {false, false}.
TEST(EventRouting, OnScreenControlPressesAVirtualButtonInTheSameFrame) {
    UiTestWorld ui;
    ui.input.BindKey(Key::Space, "Fire");
    Canvas& canvas = ui.MakeCanvas("canvas");
    ui.Element("fire", canvas.transform(), {0, 0}, {100, 100}).AddComponent<FireButton>();
    auto& reader = ui.world.Create("reader").AddComponent<FireReader>();

    ui.input.PointerDown(0, Centre);
    ui.world.Frame();
    ui.input.KeyDown(Key::Space);
    ui.world.Frame();
    ui.input.PointerUp(0, Centre);
    ui.world.Frame();
    ui.input.KeyUp(Key::Space);
    ui.world.Frame();
    using P = std::pair<bool, bool>;
    EXPECT_EQ(reader.seen, (std::vector<P>{P{true, true}, P{false, true}, P{false, true}, P{false, false}}));
}

}  // namespace
}  // namespace Engine::Testing
