// The dialog layer: the list of open dialogs, the modal layer and its cover, the back key, dragging, the close
// button and dialogs created once from templates.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ui/DialogCloseButton.h"
#include "tests/game/ui/DialogWorld.h"

namespace Quellfort::Testing {
namespace {

using Kiv::Common::Dialog;
using Kiv::Common::DialogContainer;

// A bare braced list can't be an argument of EXPECT_EQ, so this names the element type. Comparing
// whole vectors checks the order of the dialogs as well as which ones are listed.
std::vector<Dialog*> List(std::initializer_list<Dialog*> dialogs) { return dialogs; }

TEST(DialogContainer, OpeningAndTouchingBringADialogToTheFront) {
    DialogWorld s;
    // Both windows are 400 pixels wide, so A covers -700 to -300 from the screen's centre and B
    // 300 to 700. With no overlap the tap on A's centre below can't land on B, whichever of them
    // is in front.
    Dialog& a = s.Window("A", false, {-500, 0});
    Dialog& b = s.Window("B", false, {500, 0});
    EXPECT_FALSE(a.IsOpen()) << "an ensured dialog starts hidden";

    a.OpenDialog();
    b.OpenDialog();
    EXPECT_EQ(s.container.CurrentDialogs(), List({&a, &b}));
    EXPECT_EQ(s.container.CurrentActiveDialog(), &b);
    EXPECT_EQ(a.transform().parent(), &s.NormalLayer());
    EXPECT_EQ(b.transform().GetSiblingIndex(), 1);

    b.OpenDialog();  // already the front one: nothing moves
    EXPECT_EQ(s.container.CurrentDialogs(), List({&a, &b}));

    s.input.Tap(DialogWorld::CentreOf(a));  // a touch brings it to the front
    EXPECT_EQ(s.container.CurrentDialogs(), List({&b, &a}));
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);

    b.OpenDialog();  // listed but not last: moved to the end
    EXPECT_EQ(s.container.CurrentDialogs(), List({&a, &b}));

    b.CloseDialog();
    EXPECT_FALSE(b.IsOpen());
    EXPECT_EQ(s.container.CurrentDialogs(), List({&a}));
}

TEST(DialogContainer, TheCoverShowsExactlyWhileAModalDialogIsOpen) {
    DialogWorld s;
    Dialog& m1 = s.Window("M1", true);
    Dialog& m2 = s.Window("M2", true);
    EXPECT_FALSE(s.CoverShown());

    m1.OpenDialog();
    m2.OpenDialog();
    m1.OpenDialog();  // to the front of the modal layer, not listed twice
    EXPECT_TRUE(s.CoverShown());
    // Unlike CurrentDialogs, this list keeps the order of first opening: M1 was reopened last and
    // is the later sibling, index 1, yet it is still listed first. Read the stacking from the
    // sibling index, not from here.
    EXPECT_EQ(s.container.ModalDialogs(), List({&m1, &m2}));
    EXPECT_EQ(m1.transform().parent(), &s.ModalLayer());
    EXPECT_EQ(m1.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(s.container.CurrentActiveDialog(), nullptr) << "modal dialogs are never the current one";

    m1.CloseDialog();
    EXPECT_TRUE(s.CoverShown());
    m2.CloseDialog();
    EXPECT_FALSE(s.CoverShown());
    EXPECT_TRUE(s.container.ModalDialogs().empty());
}

TEST(DialogContainer, ANonModalDialogOpenedUnderAModalOneIsShownButNotListed) {
    DialogWorld s;
    Dialog& modal = s.Window("Modal", true);
    Dialog& normal = s.Window("Normal");
    // The modal dialog has to be opened first, since a non-modal one is refused while a modal one
    // is open. The back key test reverses the order, and there the non-modal dialogs are listed.
    modal.OpenDialog();
    normal.OpenDialog();

    EXPECT_TRUE(normal.IsOpen());
    EXPECT_TRUE(s.container.CurrentDialogs().empty());
    EXPECT_EQ(normal.transform().parent(), &s.container.transform()) << "not re-parented";
    // Show reports the refusal through its result, while OpenDialog has activated the window all
    // the same. IsOpen alone therefore doesn't tell whether the container has accepted a dialog.
    EXPECT_FALSE(s.container.Show(normal));

    // Calling the handler directly skips the raycast, so a modal layer lying above can't be the
    // reason that no capture starts.
    Engine::PointerEventData press;
    press.position = DialogWorld::CentreOf(normal);
    normal.OnPointerDown(press);
    EXPECT_FALSE(normal.capturing()) << "a refused dialog cannot be dragged";

    s.input.PressKey(Engine::Key::Escape);
    EXPECT_TRUE(normal.IsOpen());
    EXPECT_TRUE(modal.IsOpen());
}

TEST(DialogContainer, TheBackKeyClosesTheFrontNonModalDialogOnePerPress) {
    DialogWorld s;
    Dialog& a = s.Window("A");
    Dialog& b = s.Window("B");
    Dialog& modal = s.Window("Modal", true);
    a.OpenDialog();
    b.OpenDialog();
    modal.OpenDialog();

    // The list is {A, B}, so the first press takes B from its end and the second takes A. The
    // third finds the list empty.
    s.input.PressKey(Engine::Key::Escape);
    EXPECT_FALSE(b.IsOpen());
    EXPECT_TRUE(a.IsOpen());
    EXPECT_TRUE(modal.IsOpen()) << "a modal dialog above does not stop the back key";

    s.input.PressKey(Engine::Key::Escape);
    EXPECT_FALSE(a.IsOpen());

    s.input.PressKey(Engine::Key::Escape);
    EXPECT_TRUE(modal.IsOpen()) << "with no non-modal dialog listed nothing closes";
    EXPECT_TRUE(s.CoverShown());
}

TEST(DialogContainer, SwitchShowClosesTheCurrentDialogAndOpensAnyOther) {
    DialogWorld s;
    Dialog& a = s.Window("A");
    Dialog& b = s.Window("B");
    a.OpenDialog();
    b.OpenDialog();

    // At this point the list is {A, B} and B is current. SwitchShow decides by the current dialog,
    // not by IsOpen, so the first call raises A and the second closes it.
    a.SwitchShow();  // open but not current: brought to the front
    EXPECT_EQ(s.container.CurrentActiveDialog(), &a);
    a.SwitchShow();
    EXPECT_FALSE(a.IsOpen());

    Dialog& modal = s.Window("Modal", true);
    modal.SwitchShow();
    modal.SwitchShow();
    EXPECT_TRUE(modal.IsOpen()) << "a modal dialog is never current, so it only opens";
}

TEST(DialogContainer, OnOpenDialogIsRaisedAfterEveryOpen) {
    DialogWorld s;
    Dialog& a = s.Window("A");
    std::vector<bool> openWhenRaised;
    // The handler samples IsOpen while the event is raised, so a true shows that activation came
    // first. The second entry comes from reopening a dialog that is already in front, which moves
    // nothing but still raises the event.
    a.OnOpenDialog.Add([&] { openWhenRaised.push_back(a.IsOpen()); });
    a.OpenDialog();
    a.OpenDialog();
    EXPECT_EQ(openWhenRaised, (std::vector<bool>{true, true}));
}

TEST(DialogContainer, DraggingMovesAMovableWindowWithThePointer) {
    struct Case {
        bool movable;
        Engine::Vector3 moved;
    };
    for (const Case& c : {Case{true, {150, -80, 0}}, Case{false, {0, 0, 0}}}) {
        DialogWorld s;
        Dialog& a = s.Window("A", false, {0, 0}, c.movable);
        a.OpenDialog();
        const Engine::Vector2 from = DialogWorld::CentreOf(a);  // lays the window out
        const Engine::Vector3 before = a.transform().position();
        // Six moves of (25, -13.3) add up to (150, -80). A movable window must follow the pointer
        // one to one, with no step lost or counted twice.
        s.input.Drag(from, from + Engine::Vector2{150, -80}, 6);
        const Engine::Vector3 moved = a.transform().position() - before;
        EXPECT_NEAR(moved.x, c.moved.x, 1e-3f) << "movable " << c.movable;
        EXPECT_NEAR(moved.y, c.moved.y, 1e-3f) << "movable " << c.movable;
        EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
        EXPECT_FALSE(a.capturing());
        EXPECT_EQ(s.container.CurrentActiveDialog(), &a);
    }
}

TEST(DialogContainer, EnsureDialogCreatesOncePerTypeAndOncePerName) {
    struct ResultDialog : Engine::Component {};
    struct OtherDialog : Engine::Component {};
    const Engine::TemplateOf<ResultDialog> resultTemplate{{"Result", [](Engine::GameObject& root) {
                                                               UiBuild::Place(root, {0.5f, 0.5f}, {300, 200});
                                                               root.AddComponent<ResultDialog>();
                                                           }}};
    DialogWorld s;
    int inits = 0;
    // Both calls pass a callback that counts, so inits staying at 1 shows that the second callback
    // was skipped once the existing instance was found.
    ResultDialog& first = s.container.EnsureDialog<ResultDialog>(resultTemplate, [&](ResultDialog&) { ++inits; });
    ResultDialog& second = s.container.EnsureDialog<ResultDialog>(resultTemplate, [&](ResultDialog&) { ++inits; });
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(inits, 1);
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_EQ(first.transform().parent(), &s.container.transform());

    // The named overload returns a pointer, which is null when the name is held by another type,
    // as in the OtherDialog call below. The type-keyed overload returns a reference.
    ResultDialog* byName = s.container.EnsureDialog<ResultDialog>("result", resultTemplate);
    EXPECT_NE(byName, &first) << "the type and name maps are independent";
    EXPECT_EQ(s.container.EnsureDialog<ResultDialog>("result", resultTemplate), byName);
    const Engine::TemplateOf<OtherDialog> otherTemplate{
        {"Other", [](Engine::GameObject& root) { root.AddComponent<OtherDialog>(); }}};
    EXPECT_EQ(s.container.EnsureDialog<OtherDialog>("result", otherTemplate), nullptr)
        << "the entry under that name is not an OtherDialog";

    // The object is destroyed from outside the container, so the next request has to notice that
    // the earlier instance is dead and build anew: inits goes from 1 to 2. The reference `first`
    // must not be used past this line.
    Engine::DestroyImmediate(&first.gameObject());
    s.world.Frame();
    ResultDialog& again = s.container.EnsureDialog<ResultDialog>(resultTemplate, [&](ResultDialog&) { ++inits; });
    EXPECT_EQ(inits, 2) << "a destroyed dialog is created again";
    EXPECT_FALSE(again.IsDestroyed());
}

TEST(DialogContainer, TryDoActionReachesOnlyVisibleTypeKeyedDialogs) {
    DialogWorld s;
    int calls = 0;
    auto count = [&](Dialog&) { ++calls; };
    s.container.TryDoActionForVisibleDailog<Dialog>(count);
    EXPECT_EQ(calls, 0) << "none ensured yet";

    // Without a name the dialog is filed under its type, which is the key
    // TryDoActionForVisibleDailog looks up. Window() files dialogs under a name and would not do
    // here.
    Dialog& byType = s.container.EnsureDialog(WindowTemplate(false));
    s.container.TryDoActionForVisibleDailog<Dialog>(count);
    EXPECT_EQ(calls, 0) << "hidden";
    byType.OpenDialog();
    s.container.TryDoActionForVisibleDailog<Dialog>(count);
    s.container.TryDoActionForVisibleDailog(typeid(Dialog), [&](Engine::Component& c) {
        EXPECT_EQ(&c, &byType);
        ++calls;
    });
    EXPECT_EQ(calls, 2);
}

TEST(DialogContainer, ACloseButtonClosesOnlyTheDialogItIsADirectChildOf) {
    const Engine::TemplateOf<Dialog> withButtons{{"Window", [](Engine::GameObject& root) {
                                                      UiBuild::Place(root, {0.5f, 0.5f}, {800, 600});
                                                      UiBuild::AddPanel(root, Engine::Color::white());
                                                      root.AddComponent<Dialog>();
                                                      UiBuild::AddTextButton(root, "Close", "关闭", {1, 1},
                                                                             {100, 100})
                                                          .gameObject()
                                                          .AddComponent<DialogCloseButton>();
                                                      // Nested has Inner as its parent, so a button that
                                                      // searched further up than its parent would find the
                                                      // dialog and close it.
                                                      Engine::GameObject& inner = UiBuild::Child(root, "Inner");
                                                      UiBuild::Place(inner, {0, 0}, {300, 300});
                                                      UiBuild::AddTextButton(inner, "Nested", "关闭", {0, 0},
                                                                             {100, 100})
                                                          .gameObject()
                                                          .AddComponent<DialogCloseButton>();
                                                  }}};
    DialogWorld s;
    Dialog& dialog = *s.container.EnsureDialog("window", withButtons);
    dialog.OpenDialog();
    auto centreOf = [&](const char* path) {
        return dialog.transform().Find(path)->gameObject().GetComponent<Engine::RectTransform>()->ScreenRect().center();
    };

    // Nested goes first: the tap on Close hides the dialog and both buttons with it, after which a
    // tap on Nested could prove nothing.
    s.input.Tap(centreOf("Inner/Nested"));
    EXPECT_TRUE(dialog.IsOpen());
    s.input.Tap(centreOf("Close"));
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(s.container.CurrentDialogs().empty());
}

TEST(DialogContainer, AMissingReferenceStopsTheContainerAtCreation) {
    struct Case {
        std::function<void(DialogContainer&)> unset;
        const char* message;
    };
    const Case cases[] = {
        {[](DialogContainer& c) { c.cover.Reset(); }, "cover unset"},
        {[](DialogContainer& c) { c.normalDialogParent.Reset(); }, "normalDialogParent unset"},
        {[](DialogContainer& c) {
             c.cover.Reset();
             c.modelDialogParent.Reset();
         },
         "cover unset"},
        {[](DialogContainer& c) { c.modelDialogParent.Reset(); }, "modelDialogParent unset"},
    };
    for (const Case& c : cases) {
        Engine::Testing::TestWorld world;
        const auto full = DialogContainerTemplate();
        // The full template is built first and then stripped, so the references not cleared are in
        // place. The lambda captures `full` and `c` by reference, which ties the template to this
        // pass of the loop.
        const Engine::Template broken{"Broken", [&](Engine::GameObject& root) {
                                          full.base.build(root);
                                          c.unset(*root.GetComponent<DialogContainer>());
                                      }};
        // The capture must exist before Instantiate: it takes in the expected error, which would
        // otherwise fail the test through the log listener linked into the test programs.
        Engine::LogCapture log;
        Engine::Instantiate(broken);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, c.message), 1) << c.message;
        EXPECT_EQ(DialogContainer::Instance(), nullptr) << c.message;
    }
}

}  // namespace
}  // namespace Quellfort::Testing
