// Component lifecycle, frame order, activation and destruction.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// Logs the frame phases of the services.
class PhaseService : public RuntimeService {
public:
    explicit PhaseService(Journal& j) : _j(j) {}
    void OnInput() override { _j.Add("service.Input"); }
    void OnPhysicsStep(float) override { _j.Add("service.PhysicsStep"); }
    void OnUpdate(float) override { _j.Add("service.Update"); }
    void OnRender() override { _j.Add("service.Render"); }

private:
    Journal& _j;
};

// Keeps three routines waiting on different points of the frame. Fixed and End loop, so they log
// again each time their point comes round; Frame waits once and finishes, so it logs a single
// line.
class RoutineProbe : public Component {
public:
    explicit RoutineProbe(Journal& j) : _j(j) {}
    void Start() override {
        StartRoutine(Fixed());
        StartRoutine(Frame());
        StartRoutine(End());
    }
    Routine Fixed() {
        for (;;) {
            co_await NextFixedStep();
            _j.Add("routine.FixedStep");
        }
    }
    Routine Frame() {
        // There is no loop here, so this routine resumes once, in the frame after Start, and is
        // over. Later frames must show no further "routine.NextFrame".
        co_await NextFrame();
        _j.Add("routine.NextFrame");
    }
    Routine End() {
        for (;;) {
            co_await EndOfFrame();
            _j.Add("routine.EndOfFrame");
        }
    }

private:
    Journal& _j;
};

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Journal j;
    TestWorld world(1, 0.02f);  // one physics step per frame
    world.runtime().AddService<PhaseService>(j);
    auto& o = world.Create("o");
    o.AddComponent<Recorder>(j, "c");
    o.AddComponent<RoutineProbe>(j);
    // This first frame also logs one-off lines such as c.Awake and c.Start. Clearing the journal
    // after it leaves only the repeating order of frames 2 and 3 to compare.
    world.Frame();  // Start runs and the routines begin waiting
    j.lines.clear();
    world.Frame();
    Destroy(&o);  // deferred: OnDestroy comes after everything else of the frame
    world.Frame();
    // The whole list is compared, so an extra, missing or swapped line fails. Fixed-step routines
    // resume after the services' physics step, and next-frame routines between the components'
    // Update and the services' Update. Frame 3 has no "routine.NextFrame" because that routine
    // ended in frame 2.
    std::vector<std::string> expected = {
        // frame 2
        "service.Input", "c.FixedUpdate", "service.PhysicsStep", "routine.FixedStep", "c.Update",
        "routine.NextFrame", "service.Update", "c.LateUpdate", "service.Render", "routine.EndOfFrame",
        // frame 3, with the deferred destruction at its very end
        "service.Input", "c.FixedUpdate", "service.PhysicsStep", "routine.FixedStep", "c.Update",
        "service.Update", "c.LateUpdate", "service.Render", "routine.EndOfFrame", "c.OnDisable", "c.OnDestroy"};
    EXPECT_EQ(j.lines, expected);
}

TEST(FrameOrder, EndOfFrameRoutineResumesInTheFrameItWaitedIn) {
    Journal j;
    TestWorld world;
    world.runtime().AddService<PhaseService>(j);
    auto& o = world.Create("o");
    o.AddComponent<RoutineProbe>(j);
    world.Frame();
    // A missing line has index -1, so this also fails if the routine never resumed after
    // rendering.
    EXPECT_GT(j.IndexOf("routine.EndOfFrame"), j.IndexOf("service.Render"));
    // The loop waits again as soon as it has logged. A count of 1 shows that the new wait holds
    // until the next frame instead of resuming twice in this one.
    EXPECT_EQ(j.Count("routine.EndOfFrame"), 1);
}

TEST(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    Journal j;
    TestWorld world;
    auto& o = world.Create("o");
    o.AddComponent<Recorder>(j, "c");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    world.Frame();
    // IndexOf gives -1 for a missing line, which would pass this comparison too, so the count
    // below is what proves that Start ran.
    EXPECT_LT(j.IndexOf("c.Start"), j.IndexOf("c.Update"));
    EXPECT_EQ(j.Count("c.Start"), 1);
    world.Frames(3);
    EXPECT_EQ(j.Count("c.Start"), 1);
    // One update from the first frame and three from Frames(3).
    EXPECT_EQ(j.Count("c.Update"), 4);
}

// Creates a new object with a recorder from inside its own Update, once.
class Spawner : public Component {
public:
    explicit Spawner(Journal& j) : _j(j) {}
    void Update() override {
        // Update runs every frame, but only one child may be made: all recorders would share the
        // tag "n" and their counts would mix.
        if (_done) return;
        _done = true;
        _j.Add("spawn");
        // The lines logged before and after this call show that Awake and OnEnable run inside
        // AddComponent, before it returns.
        GameObject::Create("child").AddComponent<Recorder>(_j, "n");
        _j.Add("spawned");
    }

private:
    Journal& _j;
    bool _done = false;
};

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    Journal j;
    TestWorld world;
    world.Create("spawner").AddComponent<Spawner>(j);
    world.Frame();
    // Awake and OnEnable at creation; no Start or Update in the frame it was created in...
    EXPECT_EQ(j.lines, (std::vector<std::string>{"spawn", "n.Awake", "n.OnEnable", "spawned"}));
    EXPECT_EQ(j.Count("n.Start"), 0);
    EXPECT_EQ(j.Count("n.Update"), 0);
    EXPECT_EQ(j.Count("n.LateUpdate"), 0);
    world.Frame();
    // ...and Start comes before its first physics step or update in the next.
    EXPECT_EQ(j.Count("n.Start"), 1);
    EXPECT_LT(j.IndexOf("n.Start"), j.IndexOf("n.Update"));
    // The second frame need not contain a physics step with the default timing. The index is then
    // -1 and there is no order to check.
    int fixed = j.IndexOf("n.FixedUpdate");
    if (fixed >= 0) {
        EXPECT_LT(j.IndexOf("n.Start"), fixed);
    }
}

// Copies speed when Awake runs, which tells when that was: -1 means Awake never ran, 1 means it
// ran before the builder set the field, and any other value means it ran afterwards.
struct Tuned : Component {
    float speed = 1;
    float seenInAwake = -1;
    void Awake() override { seenInAwake = speed; }
};

TEST(Lifecycle, TemplateBuildWakesComponentsAfterTheirFieldsAreSet) {
    TestWorld world;
    // The builder adds each component first and sets its field after, so Awake has to be held back
    // until the builder returns. If AddComponent woke the component at once, as it does on a live
    // object, seenInAwake would be 1 instead of 7.
    Template t{"tuned", [](GameObject& root) {
                   auto& c = root.AddComponent<Tuned>();
                   c.speed = 7;
                   auto& child = GameObject::Create("part", &root.transform());
                   child.AddComponent<Tuned>().speed = 3;
               }};
    auto& o = Instantiate(t, Vector3{1, 2, 3}, Quaternion::identity());
    EXPECT_EQ(o.GetComponent<Tuned>()->seenInAwake, 7);
    // The search includes the object it starts from, so it finds the root's 7 before the child's
    // 3.
    EXPECT_EQ(o.GetComponentInChildren<Tuned>()->seenInAwake, 7);
    // Objects created inside the builder under the root are held back in the same way as the root.
    EXPECT_EQ(o.transform().Find("part")->gameObject().GetComponent<Tuned>()->seenInAwake, 3);
    EXPECT_EQ(o.transform().position(), (Vector3{1, 2, 3}));
}

TEST(Lifecycle, InactiveObjectsWakeOnFirstActivationAndDisableWithTheirParent) {
    Journal j;
    TestWorld world;
    auto& parent = world.Create("parent");
    auto& child = world.Create("child", &parent.transform());
    // Must come before AddComponent: on an active object the recorder would wake at once and the
    // journal would not stay empty.
    child.SetActive(false);
    child.AddComponent<Recorder>(j, "c");
    EXPECT_TRUE(j.lines.empty());
    world.Frame();
    EXPECT_TRUE(j.lines.empty());

    child.SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // Deactivating the parent leaves the child's own flag set and changes only its state in the
    // hierarchy, yet the child's components still get OnDisable.
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(j.lines.back(), "c.OnDisable");
    world.Frame();
    // No frame ran between the child's activation and the parent's deactivation, so there was no
    // chance to update.
    EXPECT_EQ(j.Count("c.Update"), 0);
    parent.SetActive(true);
    world.Frame();
    // One OnEnable from the child's first activation and one from the parent's return. Awake is
    // not repeated.
    EXPECT_EQ(j.Count("c.OnEnable"), 2);
    EXPECT_EQ(j.Count("c.Awake"), 1);
    EXPECT_EQ(j.Count("c.Update"), 1);
}

TEST(Lifecycle, DisabledComponentGetsNoUpdatesButStillWakes) {
    Journal j;
    TestWorld world;
    auto& o = world.Create("o");
    auto& r = o.AddComponent<Recorder>(j, "c");
    // AddComponent has already run Awake and OnEnable by now, which is why one OnDisable is
    // expected below. Start has not run and waits until the component is enabled again.
    r.SetEnabled(false);
    world.Frames(2);
    EXPECT_EQ(j.Count("c.Awake"), 1);
    EXPECT_EQ(j.Count("c.OnDisable"), 1);
    EXPECT_EQ(j.Count("c.Update"), 0);
    EXPECT_EQ(j.Count("c.Start"), 0);
    r.SetEnabled(true);
    world.Frame();
    EXPECT_EQ(j.Count("c.Start"), 1);
    EXPECT_EQ(j.Count("c.Update"), 1);
}

TEST(Destruction, DeferredToTheEndOfTheFrame) {
    Journal j;
    TestWorld world;
    auto& o = world.Create("o");
    auto& child = world.Create("child", &o.transform());
    child.AddComponent<Recorder>(j, "c");
    // One handle watches the destroyed object and the other a component on its child, so the test
    // also covers destruction reaching down the hierarchy.
    Weak<GameObject> handle(o);
    Weak<Recorder> comp(child.GetComponent<Recorder>());
    world.Frame();
    Destroy(&o);
    EXPECT_TRUE(handle);  // still there until the frame ends
    // Until the frame ends, lookups by name still find the child of an object marked for
    // destruction.
    EXPECT_EQ(world.runtime().Find("child"), &child);
    world.Frame();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(comp);
    EXPECT_EQ(world.runtime().Find("o"), nullptr);
    EXPECT_EQ(j.Count("c.OnDestroy"), 1);
}

// The delay is 1.0 s of game time. The first run asks for 0.85 s and stops short of it, the frozen
// frames add nothing, and the last 0.2 s brings the total to 1.05 s, past the deadline.
TEST(Destruction, DelayedByGameTimeAndFrozenWhileTimeScaleIsZero) {
    TestWorld world(1, 0.1f);
    auto& o = world.Create("wreck");
    Weak<GameObject> handle(o);
    Destroy(&o, 1.0f);
    world.Seconds(0.85f);
    EXPECT_TRUE(handle);
    Time::SetTimeScale(0);
    world.Frames(100);  // ten seconds of real time, no game time
    EXPECT_TRUE(handle);
    Time::SetTimeScale(1);
    world.Seconds(0.2f);
    EXPECT_FALSE(handle);
}

// Destroys its own object immediately from Update and keeps using `this` afterwards.
class SelfDestroyer : public Component {
public:
    int after = 0;
    void Update() override {
        DestroyImmediate(&gameObject());
        after = gameObject().name().size();  // memory must still be valid here
    }
};

TEST(Destruction, ImmediateDestructionTakesTheObjectOutAtOnceAndStaysSafe) {
    TestWorld world;
    auto& parent = world.Create("parent");
    auto& o = world.Create("self", &parent.transform());
    auto& s = o.AddComponent<SelfDestroyer>();
    Weak<GameObject> handle(o);
    world.Frame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(parent.transform().childCount(), 0);
    (void)s;
    // The component was destroyed in the middle of its own Update. Further frames check that no
    // later pass still calls it.
    world.Frames(2);
}

// Throws from the callback or routine its test case names.
class Thrower : public Component {
public:
    enum class Where { Update, UpdateNonStandard, Routine, WaitCondition };
    explicit Thrower(Where where) : _where(where) {}
    void Start() override {
        if (_where == Where::Routine) StartRoutine(Throwing());
        if (_where == Where::WaitCondition) StartRoutine(WaitingOnAThrowingCondition());
    }
    void Update() override {
        // Update is called again in the next frame, so these two cases throw once per frame,
        // unlike the routine cases, which throw once.
        if (_where == Where::Update) throw std::runtime_error("boom");
        // An int has no what(), so the log line must fall back to a fixed text.
        if (_where == Where::UpdateNonStandard) throw 42;
    }

private:
    Routine Throwing() {
        // Waiting first makes the exception come out when the routine is resumed in a later frame,
        // not while Start is still running.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    // The condition's first check runs inside the routine; the scheduler's checks come after.
    Routine WaitingOnAThrowingCondition() {
        // A local of a coroutine lives in its frame while it is suspended, so the condition may
        // hold a reference to it. Check 1 returns false and the routine suspends; check 2 makes
        // the counter 2, which is over 1, and throws from the scheduler's call.
        int checks = 0;
        co_await WaitUntil{[&checks]() -> bool {
            if (++checks > 1) throw std::runtime_error("boom");
            return false;
        }};
    }
    Where _where;
};

// One rule for every callback that throws: one error line naming what threw, and the frame goes on.
TEST(Lifecycle, ACallbackThatThrowsIsLoggedOnceInOneFormAndTheFrameGoesOn) {
    struct Case {
        Thrower::Where where;
        const char* line;
    };
    // The texts are compared in full, so renaming Thrower, its namespace or the object "bad" means
    // changing these lines too.
    const Case cases[] = {
        {Thrower::Where::Update, "Engine::Testing::(anonymous namespace)::Thrower::Update on 'bad' threw: boom"},
        {Thrower::Where::UpdateNonStandard,
         "Engine::Testing::(anonymous namespace)::Thrower::Update on 'bad' threw: an exception that is not a "
         "std::exception"},
        {Thrower::Where::Routine,
         "a routine of Engine::Testing::(anonymous namespace)::Thrower on 'bad' threw: boom"},
        {Thrower::Where::WaitCondition,
         "a routine's wait condition of Engine::Testing::(anonymous namespace)::Thrower on 'bad' threw: boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Journal j;
        TestWorld world;
        // Made anew for each case, so the line at index 0 and the error count belong to this case
        // alone.
        LogCapture log;
        world.Create("bad").AddComponent<Thrower>(c.where);
        // Sits on another object, created after the throwing one. Its three updates show that an
        // exception does not cut short the pass for other components.
        world.Create("good").AddComponent<Recorder>(j, "g");
        world.Frames(3);
        EXPECT_EQ(j.Count("g.Update"), 3);
        // Fatal on purpose: the checks below read the first line, which must exist.
        ASSERT_GE(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, c.line);
        // Three frames give three errors when Update throws, since the component keeps being
        // called. A routine ends with its exception, so it gives one error however many frames
        // follow.
        const bool everyFrame = c.where == Thrower::Where::Update || c.where == Thrower::Where::UpdateNonStandard;
        EXPECT_EQ(log.Count(LogLevel::Error), everyFrame ? 3 : 1);
    }
}

// The suite's guard: an error that no LogCapture takes in fails the test that logged it.
TEST(Lifecycle, AnErrorLoggedWithoutACaptureFailsTheTest) {
    // Takes in the test failure that the guard raises and passes only if that failure contains
    // this text. It has to run before the capture below exists, because a capture would take the
    // error in and no failure would be raised.
    EXPECT_NONFATAL_FAILURE(Log::Error("lost"), "unexpected error logged: lost");
    LogCapture declared;
    Log::Error("expected");
    EXPECT_EQ(declared.Count(LogLevel::Error, "expected"), 1);
}

TEST(Lifecycle, DereferencingAnEmptyHandleThrowsNamingTheType) {
    TestWorld world;
    auto& o = world.Create("gone");
    Weak<GameObject> handle(o);
    // Never given a target, to show that an unset handle behaves like one whose target was
    // destroyed.
    Weak<Recorder> never;
    EXPECT_EQ(&handle->transform(), &o.transform());
    Destroy(&o);
    world.Frame();
    // Get reports an empty handle as null, while the arrow and star operators throw.
    EXPECT_EQ(handle.Get(), nullptr);
    try {
        (void)handle->name();
        // Reached only if the dereference did not throw; without it the test would pass silently
        // in that case.
        ADD_FAILURE() << "no exception";
    } catch (const DeadHandleError& e) {
        EXPECT_STREQ(e.what(), "dereferenced an empty Weak<Engine::GameObject>: its target was destroyed or never set");
    }
    EXPECT_THROW((void)*never, DeadHandleError);
}

TEST(Lifecycle, ComponentDestroyedAloneLeavesItsObject) {
    Journal j;
    TestWorld world;
    auto& o = world.Create("o");
    auto& r = o.AddComponent<Recorder>(j, "c");
    world.Frame();
    Destroy(&r);
    world.Frame();
    // Destroying a component is deferred like destroying an object, so the lookup is made after a
    // frame has run.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(j.Count("c.OnDestroy"), 1);
    EXPECT_FALSE(o.IsDestroyed());
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

// Adds a component to its own object while that object is being destroyed.
struct AddsOnDestroy : Component {
    // Runs while the object is already being torn down, so the new recorder arrives after
    // destruction has begun. The journal pointer must be set before then, as it is dereferenced
    // without a check.
    void OnDestroy() override { gameObject().AddComponent<Recorder>(*journal, "late"); }
    Journal* journal = nullptr;
};

TEST(Destruction, AComponentAddedDuringDestructionGoesWithItsObject) {
    Journal j;
    TestWorld world;
    auto& o = world.Create("o");
    o.AddComponent<AddsOnDestroy>().journal = &j;
    Destroy(&o);
    world.Frames(2);  // the late component must never update (its memory is gone)
    EXPECT_EQ(j.Count("late.Update"), 0);
    // Neither the component that was there from the start nor the late one may remain registered.
    EXPECT_EQ(world.runtime().LiveComponentCount(), 0u);
}

}  // namespace
}  // namespace Engine::Testing
