// Routines: every wait, stopping, ownership and nesting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// Counts how many of its instances are alive, to prove that stopped routines destroy their locals.
struct Guard {
    explicit Guard(int& alive) : _alive(alive) { ++_alive; }
    ~Guard() { --_alive; }
    int& _alive;
};

class Waiter : public Component {
public:
    int steps = 0;
    int guards = 0;
    bool flag = false;

    Routine GameSeconds(float s) {
        Guard g(guards);
        co_await WaitSeconds(s);
        ++steps;
    }
    Routine RealSecondsWait(float s) {
        co_await WaitRealSeconds(s);
        ++steps;
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            ++steps;
        }
    }
    Routine Until() {
        co_await WaitUntil{[this] { return flag; }};
        ++steps;
    }
    Routine While() {
        co_await WaitWhile{[this] { return flag; }};
        ++steps;
    }
    Routine FixedSteps(int n) {
        for (int i = 0; i < n; ++i) co_await NextFixedStep();
        ++steps;
    }
    Routine Child(float s) {
        co_await WaitSeconds(s);
        steps += 10;
    }
    Routine Parent() {
        Guard g(guards);
        co_await Child(0.5f);
        ++steps;  // runs in the frame the child finished
    }
    Routine Forever() {
        Guard g(guards);
        for (;;) co_await NextFrame();
    }
    // Hops between the waits of the frame's three passes, noting the frame of every resume.
    std::vector<std::string> hops;
    Routine Hops() {
        auto note = [this](const char* what) {
            hops.push_back(std::string(what) + " " + std::to_string(Runtime::Current().clock.frameCount));
        };
        co_await NextFrame();
        note("frame");
        co_await EndOfFrame();
        note("end");
        co_await NextFixedStep();  // begun in the end-of-frame pass
        note("step");
        co_await EndOfFrame();  // begun in a physics step's pass
        note("end");
        co_await NextFixedStep();
        note("step");
        co_await NextFixedStep();
        note("step");
        co_await NextFrame();  // begun in a physics step's pass
        note("frame");
    }
};

struct WaitCase {
    const char* name;
    float timeScale;
    float realSeconds;  // of frames to run
    bool game;          // WaitSeconds (game) or WaitRealSeconds
    int expectedSteps;
};

class TimedWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TimedWaits, ResumeByTheirClock) {
    const WaitCase& c = GetParam();
    TestWorld world(1, 0.05f);
    auto& w = world.Create("w").AddComponent<Waiter>();
    Time::SetTimeScale(c.timeScale);
    w.StartRoutine(c.game ? w.GameSeconds(1.0f) : w.RealSecondsWait(1.0f));
    world.RealSeconds(c.realSeconds);
    EXPECT_EQ(w.steps, c.expectedSteps) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Routine, TimedWaits,
    ::testing::Values(WaitCase{"game time, not yet", 1, 0.9f, true, 0}, WaitCase{"game time, done", 1, 1.0f, true, 1},
                      WaitCase{"game time at half speed", 0.5f, 1.5f, true, 0},
                      WaitCase{"game time at half speed, done", 0.5f, 2.0f, true, 1},
                      WaitCase{"game time frozen", 0, 5.0f, true, 0},
                      WaitCase{"real time while frozen", 0, 1.0f, false, 1},
                      WaitCase{"real time, not yet", 0, 0.9f, false, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Routine, NextFrameResumesOncePerFrameAndNotInTheStartingFrame) {
    TestWorld world;
    auto& w = world.Create("w").AddComponent<Waiter>();
    w.StartRoutine(w.Frames(3));
    EXPECT_EQ(w.steps, 0);
    world.Frame();
    EXPECT_EQ(w.steps, 1);
    world.Frames(5);
    EXPECT_EQ(w.steps, 3);
}

TEST(Routine, ConditionWaitsAreTestedAtOnceThenEveryFrame) {
    TestWorld world;
    auto& w = world.Create("w").AddComponent<Waiter>();
    w.flag = true;
    w.StartRoutine(w.Until());  // already true: goes straight on
    EXPECT_EQ(w.steps, 1);
    w.StartRoutine(w.While());  // waits while the flag holds
    world.Frames(3);
    EXPECT_EQ(w.steps, 1);
    w.flag = false;
    w.StartRoutine(w.Until());
    world.Frame();
    EXPECT_EQ(w.steps, 2);  // the while-wait ended, the until-wait goes on
    w.flag = true;
    world.Frame();
    EXPECT_EQ(w.steps, 3);
}

TEST(Routine, FixedStepWaitsCountPhysicsSteps) {
    TestWorld world(1, 0.05f);  // 2 or 3 physics steps of 0.02 s per frame
    auto& w = world.Create("w").AddComponent<Waiter>();
    w.StartRoutine(w.FixedSteps(5));
    world.Frame();  // steps 1, 2
    EXPECT_EQ(w.steps, 0);
    world.Frame();  // steps 3, 4, 5 (0.10 s in all)
    EXPECT_EQ(w.steps, 1);
    EXPECT_EQ(world.runtime().clock.fixedStepCount, 5);
}

// A routine that is the only one waiting for a pass is resumed by it, whichever pass it began waiting in.
TEST(Routine, EveryWaitIsResumedByTheNextPassOfItsKind) {
    TestWorld world(1, 0.05f);  // physics steps of 0.02 s: 2 in frame 1, 3 in frame 2, 2 in frame 3
    auto& w = world.Create("w").AddComponent<Waiter>();
    w.StartRoutine(w.Hops());
    world.Frames(4);
    const std::vector<std::string> expected{"frame 1", "end 1", "step 2", "end 2", "step 3", "step 3", "frame 4"};
    EXPECT_EQ(w.hops, expected);
}

TEST(Routine, AwaitingAnotherRoutineContinuesWhenItEnds) {
    TestWorld world(1, 0.1f);
    auto& w = world.Create("w").AddComponent<Waiter>();
    auto h = w.StartRoutine(w.Parent());
    world.Seconds(0.4f);
    EXPECT_EQ(w.steps, 0);
    world.Seconds(0.1f);
    EXPECT_EQ(w.steps, 11);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(w.guards, 0);
}

TEST(Routine, StoppingDestroysItsFrameAndLocals) {
    TestWorld world;
    auto& w = world.Create("w").AddComponent<Waiter>();
    auto a = w.StartRoutine(w.Forever());
    auto b = w.StartRoutine(w.GameSeconds(10));
    EXPECT_EQ(w.guards, 2);
    w.StopRoutine(a);
    EXPECT_EQ(w.guards, 1);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    w.StopAllRoutines();
    EXPECT_EQ(w.guards, 0);
    world.Frames(2);
    w.StopRoutine(a);  // stopping twice is harmless
}

TEST(Routine, StoppedWithTheirOwnerWhenDestroyedOrDeactivated) {
    TestWorld world;
    auto& o1 = world.Create("o1");
    auto& w1 = o1.AddComponent<Waiter>();
    auto& o2 = world.Create("o2");
    auto& w2 = o2.AddComponent<Waiter>();
    int* g1 = &w1.guards;
    auto a = w1.StartRoutine(w1.Forever());
    auto b = w2.StartRoutine(w2.Forever());
    auto c = w2.StartRoutine(w2.Parent());
    Destroy(&o1);
    world.Frame();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_EQ(world.runtime().routines.Count(), 3u);  // b, c and c's child
    (void)g1;
    o2.SetActive(false);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(w2.guards, 0);
    EXPECT_EQ(world.runtime().routines.Count(), 0u);
    o2.SetActive(true);
    world.Seconds(1);
    EXPECT_EQ(w2.steps, 0);  // nothing resumed after reactivation
}

// A routine that destroys its own object and then keeps touching its component.
class SelfKiller : public Component {
public:
    bool immediate = false;
    int after = 0;
    Routine Run() {
        co_await NextFrame();
        if (immediate)
            DestroyImmediate(&gameObject());
        else
            Destroy(&gameObject());
        after = 1;             // still valid: the object's memory lives to the end of the frame
        co_await NextFrame();  // never resumes
        after = 2;
    }
    void Start() override { StartRoutine(Run()); }
};

TEST(Routine, SafeWhenARoutineDestroysItsOwnObject) {
    for (bool immediate : {false, true}) {
        TestWorld world;
        auto& o = world.Create("o");
        auto& k = o.AddComponent<SelfKiller>();
        k.immediate = immediate;
        Weak<SelfKiller> handle(k);
        world.Frames(4);
        EXPECT_FALSE(handle) << immediate;
        EXPECT_EQ(world.runtime().routines.Count(), 0u) << immediate;
    }
}

class StopsItself : public Component {
public:
    RoutineHandle self;
    int guards = 0;
    int reached = 0;
    Routine Run() {
        Guard g(guards);
        co_await NextFrame();
        StopRoutine(self);
        reached = 1;  // continues to the next wait, then ends there
        co_await NextFrame();
        reached = 2;
    }
};

TEST(Routine, ARoutineStoppingItselfEndsAtItsNextWait) {
    TestWorld world;
    auto& s = world.Create("s").AddComponent<StopsItself>();
    s.self = s.StartRoutine(s.Run());
    world.Frames(3);
    EXPECT_EQ(s.reached, 1);
    EXPECT_EQ(s.guards, 0);
    EXPECT_FALSE(s.self.IsRunning());
}

TEST(Routine, ManyRoutinesStartedWhileOthersRunAreAllResumed) {
    TestWorld world;
    auto& w = world.Create("w").AddComponent<Waiter>();
    for (int i = 0; i < 100; ++i) w.StartRoutine(w.Frames(2));
    world.Frames(3);
    EXPECT_EQ(w.steps, 200);
}

}  // namespace
}  // namespace Engine::Testing
