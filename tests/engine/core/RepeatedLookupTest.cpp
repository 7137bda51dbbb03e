// What the runtime remembers between frames to save work: the frame passes that leave out components without
// frame callbacks, the remembered answers of GetComponent, the per-type lists of FindObjectOfType and the
// inverse world matrix. Each must stay right while components and objects come, go and move.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

struct Shape : Component {};
struct Circle : Shape {};
struct Square : Shape {};
struct Passive : Component {};
template <int N>
struct Tag : Component {};

// Counts its Update and LateUpdate calls (also into `tally`, which outlives it); destroys `victim` (at once) in
// its first Update when asked to.
struct Counter : Component {
    int updates = 0, lateUpdates = 0;
    int* tally = nullptr;
    GameObject* victim = nullptr;
    void Update() override {
        ++updates;
        if (tally) ++*tally;
        if (victim) DestroyImmediate(victim), victim = nullptr;
    }
    void LateUpdate() override { ++lateUpdates; }
};

// Only FixedUpdate: it leaves the other passes but keeps its physics steps.
struct Stepper : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST(FramePasses, ComponentsKeepExactlyTheCallbacksTheyHaveWhileOthersComeAndGo) {
    TestWorld world(1, 0.02f);  // one physics step per frame
    auto& a = world.Create("a").AddComponent<Counter>();
    world.Create("quiet").AddComponent<Passive>();
    auto& stepper = world.Create("stepper").AddComponent<Stepper>();
    auto& doomed = world.Create("doomed");
    int doomedUpdates = 0;
    doomed.AddComponent<Counter>().tally = &doomedUpdates;
    a.victim = &doomed;  // destroyed in the middle of the first Update pass, before its own turn
    world.Frames(3);
    auto& late = world.Create("late").AddComponent<Counter>();
    world.Frames(2);

    EXPECT_EQ(a.updates, 5);
    EXPECT_EQ(a.lateUpdates, 5);
    EXPECT_EQ(stepper.steps, 5);
    EXPECT_EQ(doomedUpdates, 0);
    EXPECT_EQ(late.updates, 2);
    EXPECT_EQ(late.lateUpdates, 2);
}

// Logs its name in Update and LateUpdate, then runs `onUpdate` (once) from its Update.
struct Logger : Component {
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate;
    void Update() override {
        log->push_back(gameObject().name());
        if (auto run = std::exchange(onUpdate, nullptr)) run();
    }
    void LateUpdate() override { log->push_back(gameObject().name() + "'"); }
};

// Components that are not active and enabled leave the passes at the frame's end; coming back to life they must
// be called in creation order again, and in the very pass that is running when their place is still ahead.
TEST(FramePasses, ComponentsComingBackToLifeAreCalledInCreationOrderFromThePassTheyRejoin) {
    TestWorld world;
    std::vector<std::string> log;
    auto add = [&](const char* name) -> Logger& {
        auto& logger = world.Create(name).AddComponent<Logger>();
        logger.log = &log;
        return logger;
    };
    Logger& early = add("early");
    Logger& toggler = add("toggler");
    Logger& late = add("late");
    Logger& disabled = add("disabled");
    world.Frame();
    early.gameObject().SetActive(false);
    late.gameObject().SetActive(false);
    disabled.SetEnabled(false);
    world.Frames(2);  // gone from the passes now
    log.clear();
    toggler.onUpdate = [&] {
        early.gameObject().SetActive(true);  // behind: its turn in this pass is over
        late.gameObject().SetActive(true);   // ahead: called in this very pass
        disabled.SetEnabled(true);
    };
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"toggler", "late", "disabled", "early'", "toggler'", "late'",
                                             "disabled'"}));
    log.clear();
    toggler.onUpdate = [&] {
        late.gameObject().SetActive(false);  // still listed: skipped, then back before its turn
        late.gameObject().SetActive(true);
        early.SetEnabled(false);
    };
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"early", "toggler", "late", "disabled", "toggler'", "late'",
                                             "disabled'"}));
    log.clear();
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"toggler", "late", "disabled", "toggler'", "late'", "disabled'"}));
}

// Loads another scene at once from its Update, in the middle of the pass.
struct SceneSwitcher : Component {
    void Update() override { Runtime::Current().scenes.LoadSceneNow("next"); }
};

TEST(FramePasses, ASceneLoadedInsideAPassSkipsTheOldScenesRemainingComponents) {
    TestWorld world;
    Runtime& rt = world.runtime();
    int oldUpdates = 0, newUpdates = 0;
    rt.scenes.Register("first", {{}, [&](Scene&) {
                                     GameObject::Create("switcher").AddComponent<SceneSwitcher>();
                                     GameObject::Create("after").AddComponent<Counter>().tally = &oldUpdates;
                                 }});
    rt.scenes.Register("next", {{}, [&](Scene&) {
                                    GameObject::Create("fresh").AddComponent<Counter>().tally = &newUpdates;
                                }});
    rt.scenes.LoadSceneNow("first");
    world.Frames(3);
    EXPECT_EQ(oldUpdates, 0);  // torn down before its turn
    EXPECT_EQ(newUpdates, 2);  // starts next frame
    EXPECT_EQ(rt.activeScene().name(), "next");
}

TEST(RepeatedLookups, GetComponentFollowsComponentsAddedAndDestroyed) {
    TestWorld world;
    auto& o = world.Create("o");
    EXPECT_EQ(o.GetComponent<Shape>(), nullptr);  // remembered as absent…
    auto& square = o.AddComponent<Square>();
    EXPECT_EQ(o.GetComponent<Shape>(), &square);  // …until a component comes
    auto& circle = o.AddComponent<Circle>();
    EXPECT_EQ(o.GetComponent<Shape>(), &square);  // the first one still wins
    EXPECT_EQ(o.GetComponent<Circle>(), &circle);
    Destroy(&square);
    world.Frame();
    EXPECT_EQ(o.GetComponent<Shape>(), &circle);
    EXPECT_EQ(o.GetComponent<Square>(), nullptr);
    // More types than the object remembers at once: each answer stays right.
    o.AddComponent<Passive>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(o.GetComponent<Circle>(), &circle);
        EXPECT_EQ(o.GetComponent<Square>(), nullptr);
        EXPECT_NE(o.GetComponent<Passive>(), nullptr);
        EXPECT_EQ(o.GetComponent<Counter>(), nullptr);
        EXPECT_EQ(o.GetComponent<Stepper>(), nullptr);
        EXPECT_EQ(o.GetComponent<Shape>(), &circle);
        EXPECT_EQ(o.GetComponent<Tag<0>>(), nullptr);
        EXPECT_EQ(o.GetComponent<Tag<1>>(), nullptr);
        EXPECT_EQ(o.GetComponent<Tag<2>>(), nullptr);
        EXPECT_EQ(o.GetComponent<Tag<3>>(), nullptr);
    }
    // The stamp changes with every component that comes or goes, and another object never shares it.
    const std::uint64_t stamp = o.componentsStamp();
    EXPECT_NE(world.Create("p").componentsStamp(), stamp);
    auto& tag = o.AddComponent<Tag<0>>();
    EXPECT_NE(o.componentsStamp(), stamp);
    const std::uint64_t withTag = o.componentsStamp();
    Destroy(&tag);
    EXPECT_EQ(o.componentsStamp(), withTag);  // still there until the frame's end
    world.Frame();
    EXPECT_NE(o.componentsStamp(), withTag);
}

TEST(RepeatedLookups, FindObjectOfTypeFollowsCreationActivationAndDestruction) {
    TestWorld world;
    Runtime& rt = world.runtime();
    EXPECT_EQ(rt.FindObjectOfType<Shape>(), nullptr);  // the type's list starts here, empty
    auto& first = world.Create("first");
    auto& firstCircle = first.AddComponent<Circle>();
    auto& secondSquare = world.Create("second").AddComponent<Square>();
    EXPECT_EQ(rt.FindObjectOfType<Shape>(), &firstCircle);  // creation order
    EXPECT_EQ(rt.FindObjectOfType<Square>(), &secondSquare);
    first.SetActive(false);
    EXPECT_EQ(rt.FindObjectOfType<Shape>(), &secondSquare);
    EXPECT_EQ(rt.FindObjectOfType<Shape>(true), &firstCircle);
    Destroy(&first);
    world.Frame();
    EXPECT_EQ(rt.FindObjectOfType<Shape>(true), &secondSquare);
    DestroyImmediate(&secondSquare.gameObject());
    EXPECT_EQ(rt.FindObjectOfType<Shape>(true), nullptr);  // gone at once, freed at the frame's end
    world.Frame();
    EXPECT_EQ(rt.FindObjectOfType<Circle>(), nullptr);
}

// Which type lists a component joins is worked out once per dynamic type: a list asked for later must still get
// every component of a type already seen, and the lists asked for earlier keep getting them too.
TEST(RepeatedLookups, TypeListsAskedForLaterStillGetEveryComponentOfTypesSeenBefore) {
    TestWorld world;
    Runtime& rt = world.runtime();
    rt.ComponentsOf<Shape>();
    auto& a = world.Create("a").AddComponent<Circle>();
    auto& b = world.Create("b").AddComponent<Square>();
    EXPECT_EQ(rt.ComponentsOf<Circle>(), std::vector<Component*>{&a});  // a new list, filled from the registry
    auto& c = world.Create("c").AddComponent<Circle>();
    auto& d = world.Create("d").AddComponent<Square>();
    EXPECT_EQ(rt.ComponentsOf<Circle>(), (std::vector<Component*>{&a, &c}));
    EXPECT_EQ(rt.ComponentsOf<Shape>(), (std::vector<Component*>{&a, &b, &c, &d}));
    EXPECT_EQ(rt.ComponentsOf<Square>(), (std::vector<Component*>{&b, &d}));
    auto& e = world.Create("e").AddComponent<Square>();
    EXPECT_EQ(rt.ComponentsOf<Square>(), (std::vector<Component*>{&b, &d, &e}));
    EXPECT_EQ(rt.ComponentsOf<Circle>(), (std::vector<Component*>{&a, &c}));
    EXPECT_EQ(rt.ComponentsOf<Shape>().size(), 5u);
}

TEST(RepeatedLookups, InverseWorldMatrixFollowsTheParentsMoves) {
    TestWorld world;
    auto& parent = world.Create("parent");
    auto& child = world.Create("child", &parent.transform());
    parent.transform().SetPosition({10, 0, 0});
    EXPECT_EQ(child.transform().InverseTransformPoint({11, 0, 0}), (Vector3{1, 0, 0}));
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetPosition({14, 0, 0});  // goes through the parent's inverse
    EXPECT_EQ(child.transform().localPosition(), (Vector3{2, 0, 0}));
    const std::uint64_t version = child.transform().worldVersion();
    EXPECT_EQ(child.transform().worldVersion(), version);  // reading changes nothing
    parent.transform().SetLocalPosition({0, 0, 0});
    EXPECT_NE(child.transform().worldVersion(), version);
    EXPECT_EQ(child.transform().position(), (Vector3{4, 0, 0}));
}

}  // namespace
}  // namespace Engine::Testing
