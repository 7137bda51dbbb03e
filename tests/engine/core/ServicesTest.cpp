// Time, random numbers, events and logging.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

TEST(Time, ScaledFrameTimeCappedFrameAndRealTime) {
    TestWorld world(1, 0.1f);
    Time::SetTimeScale(0.5f);
    world.Frame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    Time::SetTimeScale(1);
    world.runtime().Frame(5.0f);  // a stall: game time moves by the cap only
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(Time::GameTime(), 0.05f + 1.0f / 3.0f, 1e-5);
    EXPECT_NEAR(Time::RealTime(), 5.1f, 1e-5);
    EXPECT_EQ(Time::FrameCount(), 2);
}

struct FixedProbe : Component {
    float seen = 0;
    int steps = 0;
    void FixedUpdate() override {
        seen = Time::DeltaTime();
        ++steps;
    }
};

TEST(Time, PhysicsStepsFollowScaledTimeAndStopAtZero) {
    TestWorld world(1, 0.02f);
    auto& p = world.Create("p").AddComponent<FixedProbe>();
    world.Frames(50);  // one second
    EXPECT_EQ(p.steps, 50);
    EXPECT_FLOAT_EQ(p.seen, 0.02f);
    Time::SetTimeScale(0);
    world.Frames(50);
    EXPECT_EQ(p.steps, 50);
    Time::SetTimeScale(2);
    world.Frames(10);
    EXPECT_EQ(p.steps, 70);
}

TEST(Random, RangesAndSeeding) {
    RandomSource a(42), b(42), c(43);
    std::set<int> ints;
    bool differs = false;
    for (int i = 0; i < 5000; ++i) {
        float f = a.Range(-2.0f, 3.0f);
        EXPECT_EQ(f, b.Range(-2.0f, 3.0f));
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        int n = a.Range(0, 4);
        EXPECT_EQ(n, b.Range(0, 4));
        ints.insert(n);
        float v = a.Value();
        EXPECT_EQ(v, b.Value());
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        differs |= c.Value() != v;
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2, 3}));  // upper end excluded, every other value reached
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, FloatRangeReachesBothEnds) {
    // The float draw maps 24 random bits onto [0, 1] inclusive; the extreme draws give the ends exactly.
    EXPECT_EQ(static_cast<float>(0) / 16777215.0f, 0.0f);
    EXPECT_EQ(static_cast<float>(16777215) / 16777215.0f, 1.0f);
    RandomSource r(7);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = r.Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
}

TEST(Event, HandlersAddedOrRemovedDuringARaise) {
    Event<int> e;
    e.Raise(1);  // no handlers: nothing happens
    std::vector<std::string> calls;
    EventHandlerId second = 0, added = 0;
    e.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        e.Remove(second);  // removed before its turn: not called in this raise
        if (!added) added = e.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    second = e.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "added2"}));
    EXPECT_FALSE(e.Remove(second));
    EXPECT_TRUE(e.Remove(added));
    EXPECT_EQ(e.Count(), 1u);
}

// Few handlers are raised from a copy on the stack, many from a copy on the heap: both keep the same rules.
TEST(Event, EveryHandlerCountKeepsTheRaiseRules) {
    for (int count : {1, 8, 9, 20}) {
        Event<> e;
        std::vector<int> calls;
        std::vector<EventHandlerId> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(e.Add([&, i] {
                calls.push_back(i);
                if (i == 0 && ids.size() > 1) e.Remove(ids.back());  // the last one, before its turn
                if (i == 0) e.Add([&] { calls.push_back(-1); });     // first called at the next raise
                e.Remove(ids[static_cast<std::size_t>(i)]);          // and each removes itself
            }));
        e.Raise();
        std::vector<int> expected;
        for (int i = 0; i < (count > 1 ? count - 1 : 1); ++i) expected.push_back(i);
        EXPECT_EQ(calls, expected) << count << " handlers";
        calls.clear();
        e.Raise();
        EXPECT_EQ(calls, (std::vector<int>{-1})) << count << " handlers";
    }
}

TEST(Event, AHandlerMayRemoveItself) {
    Event<> e;
    int n = 0;
    EventHandlerId id = 0;
    id = e.Add([&] {
        ++n;
        e.Remove(id);
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(n, 1);
}

TEST(Log, CaptureCollectsLinesAndRestoresTheSink) {
    {
        LogCapture outer;
        {
            LogCapture inner;
            Log::Warning("inner warning");
            EXPECT_EQ(inner.Count(LogLevel::Warning, "inner"), 1);
        }
        Log::Error("outer error");
        EXPECT_EQ(outer.Count(LogLevel::Error), 1);
        EXPECT_FALSE(outer.Contains("inner"));
    }
}

}  // namespace
}  // namespace Engine::Testing
