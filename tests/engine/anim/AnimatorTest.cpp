// Animator: states, normalised time, parameters, transitions, crossfades, events and update modes.
// Frames are 1/8 s so normalised times and crossfade progress land on exact binary fractions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

constexpr float Frame = 0.125f;

using ControllerPtr = std::shared_ptr<AnimatorController>;

// Every stateEntered and stateFinished of one animator, as "enter:X" and "finish:X".
struct EventLog {
    // The handlers capture this and are not removed here, so a log must stay where it was built
    // and its animator must not play on after the log is gone. Tests that make a log inside a loop
    // destroy the animator before the log leaves scope. A log attached right after Make still sees
    // the default state entered, because that happens in the first frame.
    explicit EventLog(Animator& a) {
        a.stateEntered.Add([this](const std::string& s) { lines.push_back("enter:" + s); });
        a.stateFinished.Add([this](const std::string& s) { lines.push_back("finish:" + s); });
    }
    std::vector<std::string> lines;
};

class AnimatorTest : public ::testing::Test {
protected:
    // The animator belongs to an object in the fixture's world, so the reference is good only
    // until that object is destroyed. Loops that make one animator per case destroy it at the end
    // of the pass.
    Animator& Make(ControllerPtr controller, const std::string& name = "animated") {
        return world.Create(name).AddComponent<Animator>(std::move(controller));
    }
    // Runs frames until the animator's current state is `state`; the frame number, or -1 within `limit`.
    int FramesUntil(Animator& a, const std::string& state, int limit, const std::function<void(int)>& before) {
        // Frames count from 1, and before(n) runs ahead of frame n, so a parameter written there
        // is already seen by that frame. During a crossfade IsName still answers for the source
        // state, so the result is the frame in which the change is complete.
        for (int frame = 1; frame <= limit; ++frame) {
            before(frame);
            world.Frame();
            if (a.IsName(state)) return frame;
        }
        return -1;
    }

    TestWorld world{1, Frame};
};

// A soldier: walks, aims once arrived, fires bursts, and dies one of four ways from wherever it is.
ControllerPtr Soldier() {
    auto c = std::make_shared<AnimatorController>("Soldier");
    // With no SetDefaultState the animator starts in Walk, the first state added. At 1/8 s a
    // frame, a play of Walk takes 8 frames, and one of Aim or Shoot 4.
    c->AddState("Walk", 1.0f, true).AddState("Aim", 0.5f, true).AddState("Shoot", 0.5f);
    for (int n = 1; n <= 4; ++n) c->AddState("Death" + std::to_string(n), 0.5f);
    c->AddBool("Arrived").AddTrigger("Attack").AddInt("DeathNum").AddBool("Dead");
    c->AddTransition("Walk", "Aim").WhenBool("Arrived", true).Duration(0.25f);
    // Without a Duration the change is a cut: the target is current by the end of the frame in
    // which the transition fires.
    c->AddTransition("Aim", "Shoot").WhenTrigger("Attack");
    c->AddTransition("Shoot", "Aim").ExitTime(1.0f).Duration(0.125f);
    // Both conditions must hold together. With Dead set and DeathNum 3, the transitions to Death1,
    // Death2 and Death4 fail their comparison and only Death3 is entered.
    for (int n = 1; n <= 4; ++n)
        c->AddAnyStateTransition("Death" + std::to_string(n))
            .WhenBool("Dead", true)
            .WhenInt("DeathNum", AnimatorCompare::Equals, n)
            .Duration(0.125f);
    return c;
}

TEST_F(AnimatorTest, DefaultStateIsEnteredAtTheFirstFrame) {
    auto c = std::make_shared<AnimatorController>("Menu");
    // The default is deliberately not the first state added, so starting in "Shown" can only come
    // from SetDefaultState.
    c->AddState("Hidden", 1.0f, true).AddState("Shown", 1.0f, true).SetDefaultState("Shown");
    Animator& a = Make(c);
    EventLog events(a);
    EXPECT_EQ(a.currentStateName(), "Shown");  // readable before the first frame
    EXPECT_TRUE(events.lines.empty());

    // Three frames in the same state must announce it once, and a looping state announces no
    // finish.
    world.Frames(3);
    EXPECT_EQ(events.lines, std::vector<std::string>{"enter:Shown"});
    EXPECT_TRUE(a.IsName("Shown"));
    EXPECT_FALSE(a.IsName("Hidden"));
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.nextStateName(), "");
    EXPECT_FLOAT_EQ(a.StateWeight("Shown"), 1.0f);
    EXPECT_FLOAT_EQ(a.StateWeight("Hidden"), 0.0f);
}

TEST_F(AnimatorTest, NormalisedTimeAdvancesByFrameTimeOverLengthTimesSpeeds) {
    struct Case {
        float length;
        bool loop;
        float stateSpeed;
        float animatorSpeed;
        int frames;
        float expectedTime;
        int expectedFinishes;
    };
    // Expected time is frames × 1/8 s × state speed × animator speed / length. For the row where
    // both speeds multiply: 8 × 0.125 × 2 × 0.25 / 1 = 0.5. The row of 12 frames on a 0.5 s state
    // would give 3, but a state that does not loop stops at 1.
    const Case cases[] = {
        {2.0f, true, 1.0f, 1.0f, 8, 0.5f, 0},     // 1 s of a 2 s loop
        {0.5f, true, 1.0f, 1.0f, 10, 2.5f, 0},    // a loop counts its plays past 1
        {1.0f, true, 2.0f, 1.0f, 4, 1.0f, 0},     // state speed
        {1.0f, true, 1.0f, 0.5f, 8, 0.5f, 0},     // animator speed
        {1.0f, true, 2.0f, 0.25f, 8, 0.5f, 0},    // both multiply
        {0.5f, false, 1.0f, 1.0f, 3, 0.75f, 0},   // not yet at its end
        {0.5f, false, 1.0f, 1.0f, 12, 1.0f, 1},   // holds its end and finishes once
        {1.0f, false, 1.0f, 0.0f, 12, 0.0f, 0},   // speed 0 freezes it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "length " << k.length << " loop " << k.loop << " speeds "
                                        << k.stateSpeed << "," << k.animatorSpeed);
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Clip", k.length, k.loop, k.stateSpeed);
        Animator& a = Make(c);
        a.SetSpeed(k.animatorSpeed);
        EventLog events(a);
        world.Frames(k.frames);
        EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), k.expectedTime);
        // The end of the 0.5 s state is reached in frame 4, so the 8 frames after it would show a
        // finish raised again while the state holds.
        EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "finish:Clip"), k.expectedFinishes);
        DestroyImmediate(&a.gameObject());  // out before the next case's frames
    }
}

TEST_F(AnimatorTest, BoolTransitionWaitsForItsConditionThenCrossfades) {
    Animator& a = Make(Soldier());
    EventLog events(a);
    world.Frames(4);
    EXPECT_TRUE(a.IsName("Walk"));
    EXPECT_FALSE(a.IsInTransition());

    // Walk has played 4 frames and stands at 0.5. The next frame takes it to 0.625 and only then
    // starts the crossfade, which is why progress reads 0 there.
    a.SetBool("Arrived", true);
    world.Frame();  // the crossfade of 0.25 s starts at the end of this frame
    ASSERT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.currentStateName(), "Walk");  // the source stays current until the crossfade ends
    EXPECT_EQ(a.nextStateName(), "Aim");
    EXPECT_FLOAT_EQ(a.transitionProgress(), 0.0f);
    EXPECT_EQ(events.lines.back(), "enter:Aim");

    world.Frame();
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_FLOAT_EQ(a.transitionProgress(), 0.5f);
    EXPECT_FLOAT_EQ(a.StateWeight("Walk"), 0.5f);
    EXPECT_FLOAT_EQ(a.StateWeight("Aim"), 0.5f);
    EXPECT_FLOAT_EQ(a.StateWeight("Shoot"), 0.0f);
    // Walk has had 6 frames of its 1 s: 6 × 0.125 = 0.75. Aim has had one frame of its 0.5 s since
    // the crossfade began: 0.125 / 0.5 = 0.25.
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 0.75f);  // both states go on playing
    EXPECT_FLOAT_EQ(a.nextStateNormalizedTime(), 0.25f);

    world.Frame();
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_TRUE(a.IsName("Aim"));
    // Aim keeps the time it gathered during the crossfade, two frames or 0.25 s of 0.5 s, and does
    // not start over on becoming current. Nor is it announced a second time, as the event list
    // below shows.
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(a.StateWeight("Aim"), 1.0f);
    EXPECT_FLOAT_EQ(a.StateWeight("Walk"), 0.0f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"enter:Walk", "enter:Aim"}));
}

// A state that fired nothing for frames fires as soon as a parameter is written or its controller gains a
// transition or a transition's setting, and a controller swapped in is judged afresh.
TEST_F(AnimatorTest, ARestingStateLooksAgainWhenAParameterOrTheControllerChanges) {
    // The animator shares this controller, so transitions added to it further down reach the
    // running animator. Each stretch of idle frames comes first so that the state has already been
    // judged and found to have nothing to fire.
    auto c = std::make_shared<AnimatorController>("Late");
    c->AddState("Idle", 1.0f, true).AddState("Run", 1.0f, true).AddBool("Go");
    c->AddTransition("Idle", "Run").WhenBool("Go", true);
    Animator& a = Make(c);
    EventLog events(a);
    world.Frames(3);
    EXPECT_TRUE(a.IsName("Idle"));
    a.SetBool("Go", true);
    world.Frame();
    EXPECT_TRUE(a.IsName("Run"));

    // This transition has no condition, so the ban on re-entering its own state is all that holds
    // it back while Run is current. The builder is kept to lift that ban later.
    AnimatorTransitionBuilder again = c->AddAnyStateTransition("Run");  // to itself: not yet allowed
    world.Frames(3);
    // Go is still true, so this new transition must not fire either; it only changes the
    // controller once more.
    c->AddTransition("Run", "Idle").WhenBool("Go", false);
    world.Frames(2);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"enter:Idle", "enter:Run"}));
    again.CanTransitionToSelf();
    world.Frame();
    EXPECT_EQ(events.lines.back(), "enter:Run");
    EXPECT_EQ(events.lines.size(), 3u);

    auto other = std::make_shared<AnimatorController>("Other");
    other->AddState("Idle", 1.0f, true).AddState("Run", 1.0f, true).AddBool("Go");
    // Same state names as before, but Idle now leads to Run without a condition, so Run is reached
    // although Go is not written again after the swap.
    other->AddTransition("Idle", "Run");
    a.SetController(other);
    world.Frames(2);
    EXPECT_TRUE(a.IsName("Run"));
}

TEST_F(AnimatorTest, IntAndFloatConditionsCompareWithTheirThreshold) {
    struct Case {
        AnimatorParameterType type;
        AnimatorCompare compare;
        float value;  // the threshold is 2
        bool fires;
    };
    using T = AnimatorParameterType;
    using C = AnimatorCompare;
    // A value equal to the threshold separates the strict comparisons: 2 is neither Greater nor
    // Less than 2. Floats have no equality rows because the controller refuses to build such a
    // condition. The Int rows hold whole numbers, so the cast to int below loses nothing.
    const Case cases[] = {
        {T::Int, C::Equals, 2, true},     {T::Int, C::Equals, 3, false},   {T::Int, C::NotEqual, 3, true},
        {T::Int, C::NotEqual, 2, false},  {T::Int, C::Greater, 3, true},   {T::Int, C::Greater, 2, false},
        {T::Int, C::Less, 1, true},       {T::Int, C::Less, 2, false},     {T::Float, C::Greater, 2.5f, true},
        {T::Float, C::Greater, 2, false}, {T::Float, C::Less, 1.5f, true}, {T::Float, C::Less, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.type == T::Int ? "int" : "float") << " compare "
                                        << static_cast<int>(k.compare) << " value " << k.value);
        auto c = std::make_shared<AnimatorController>();
        c->AddState("From", 1.0f, true).AddState("To", 1.0f, true).AddInt("N", 2).AddFloat("F", 2);
        if (k.type == T::Int)
            c->AddTransition("From", "To").WhenInt("N", k.compare, 2);
        else
            c->AddTransition("From", "To").WhenFloat("F", k.compare, 2);
        Animator& a = Make(c);
        if (k.type == T::Int)
            a.SetInteger("N", static_cast<int>(k.value));
        else
            a.SetFloat("F", k.value);
        // One frame settles both outcomes, since the transition has no duration: either "To" is
        // current by now or the condition did not hold.
        world.Frame();
        EXPECT_EQ(a.IsName("To"), k.fires);
        DestroyImmediate(&a.gameObject());  // out before the next case's frames
    }
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    auto c = std::make_shared<AnimatorController>("Gunner");
    c->AddState("Aim", 1.0f, true).AddState("Shoot", 0.5f).AddState("Recoil", 0.5f).AddState("Reload", 1.0f, true);
    c->AddTrigger("Attack");
    c->AddTransition("Aim", "Shoot").WhenTrigger("Attack");
    c->AddTransition("Shoot", "Recoil").WhenTrigger("Attack");  // would fire too if the trigger lingered
    Animator& a = Make(c);
    world.Frame();

    a.SetTrigger("Attack");
    // The first frame cuts to Shoot and uses up the trigger. Were it still set, the second frame
    // would go on to Recoil, so the extra frames are what prove it gone.
    world.Frames(3);
    EXPECT_TRUE(a.IsName("Shoot"));
    EXPECT_FALSE(a.GetTrigger("Attack"));

    // A trigger that no transition of the current state tests stays set until one does.
    a.Play("Reload");
    a.SetTrigger("Attack");
    world.Frames(3);
    EXPECT_TRUE(a.IsName("Reload"));
    EXPECT_TRUE(a.GetTrigger("Attack"));
    // Play changes the state but leaves parameters alone. The trigger set during Reload is
    // therefore still waiting, and the first frame in Aim fires on it.
    a.Play("Aim");
    world.Frame();
    EXPECT_TRUE(a.IsName("Shoot"));
    EXPECT_FALSE(a.GetTrigger("Attack"));

    // A reset trigger fires nothing.
    a.Play("Aim");
    a.SetTrigger("Attack");
    a.ResetTrigger("Attack");
    world.Frames(2);
    EXPECT_TRUE(a.IsName("Aim"));
}

TEST_F(AnimatorTest, AnyStateTransitionReachesTheChosenDeathFromEveryState) {
    const char* startStates[] = {"Walk", "Aim", "Shoot"};
    for (const char* start : startStates) {
        for (int deathNum = 1; deathNum <= 4; ++deathNum) {
            SCOPED_TRACE(testing::Message() << "from " << start << ", death " << deathNum);
            Animator& a = Make(Soldier());
            EventLog events(a);
            a.Play(start);
            world.Frame();
            // Only events after this point matter, so the test does not depend on how many the
            // Play before the first frame produced.
            const std::size_t before = events.lines.size();
            a.SetInteger("DeathNum", deathNum);
            a.SetBool("Dead", true);
            // Started from Aim, this trigger would also satisfy the transition to Shoot. The first
            // new event must still be the death.
            a.SetTrigger("Attack");  // any-state transitions win over the current state's
            // Frame 1 starts the crossfade and frame 2 completes it with the death at 0.25. The
            // death reaches 1 in frame 5, which leaves 7 frames with Dead still true to show that
            // it is neither re-entered nor finished again.
            world.Frames(12);        // crossfade, the whole death, and long after
            const std::string death = "Death" + std::to_string(deathNum);
            ASSERT_GT(events.lines.size(), before);
            EXPECT_EQ(events.lines[before], "enter:" + death);
            EXPECT_TRUE(a.IsName(death));
            EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 1.0f);
            // Not entered again while the condition keeps holding, and finished once.
            EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "enter:" + death), 1);
            EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "finish:" + death), 1);
            DestroyImmediate(&a.gameObject());  // out before the next case's frames
        }
    }
}

TEST_F(AnimatorTest, AnyStateTransitionReentersItsStateOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "can transition to self" : "cannot transition to self");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Idle", 1.0f, true).AddState("Flinch", 1.0f).AddTrigger("Hit");
        c->AddAnyStateTransition("Flinch").WhenTrigger("Hit").CanTransitionToSelf(toSelf);
        Animator& a = Make(c);
        a.SetTrigger("Hit");
        // Frame 1 enters Idle and cuts to Flinch at time 0; the other three frames bring it to 3 ×
        // 0.125 = 0.375.
        world.Frames(4);
        ASSERT_TRUE(a.IsName("Flinch"));
        ASSERT_FLOAT_EQ(a.currentStateNormalizedTime(), 0.375f);

        a.SetTrigger("Hit");
        world.Frame();
        // Re-entering starts Flinch again at 0, while a refused transition lets it play on to 0.5.
        // A refused transition also leaves the trigger set, because only one that fires consumes
        // it.
        EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), toSelf ? 0.0f : 0.5f);
        EXPECT_EQ(a.GetTrigger("Hit"), !toSelf);
        DestroyImmediate(&a.gameObject());  // out before the next case's frames
    }
}

TEST_F(AnimatorTest, ExitTimeGatesTransitions) {
    struct Case {
        const char* what;
        float length;
        bool loop;
        float exitTime;
        int conditionFromFrame;  // 0: the condition holds from the start; -1: no condition
        int expectedFrame;       // the frame in which "To" becomes current; -1: never within 40 frames
    };
    // An exit time below 1 on a loop comes round in each play: with the condition set from frame 7
    // (time 0.875), the point at 0.5 is missed and the next, 1.5, falls in frame 12. An exit time
    // of 2.0 is passed once, in frame 16, so a condition set from frame 17 is too late. A state
    // that does not loop stays at its end, so there a late condition still fires.
    const Case cases[] = {
        {"non-looping, at its end", 0.5f, false, 1.0f, -1, 4},
        {"non-looping, half-way", 0.5f, false, 0.5f, -1, 2},
        {"non-looping, condition after the end", 0.5f, false, 1.0f, 9, 9},
        {"loop, exit point each play", 1.0f, true, 0.5f, 0, 4},
        {"loop, condition missed the first point", 1.0f, true, 0.5f, 7, 12},
        {"loop, after two plays", 1.0f, true, 2.0f, -1, 16},
        {"loop, point past two plays is passed once", 1.0f, true, 2.0f, 17, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = std::make_shared<AnimatorController>();
        c->AddState("From", k.length, k.loop).AddState("To", 1.0f, true).AddBool("Go");
        AnimatorTransitionBuilder t = c->AddTransition("From", "To").ExitTime(k.exitTime);
        if (k.conditionFromFrame >= 0) t.WhenBool("Go", true);
        Animator& a = Make(c);
        // Go stays set once written, so writing it again in later frames changes nothing. The 40
        // frames cover five plays of the 1 s loop, enough to show that a missed point does not
        // return.
        const int frame = FramesUntil(a, "To", 40, [&](int f) {
            if (k.conditionFromFrame >= 0 && f >= k.conditionFromFrame) a.SetBool("Go", true);
        });
        EXPECT_EQ(frame, k.expectedFrame);
        DestroyImmediate(&a.gameObject());  // out before the next case's frames
    }
}

TEST_F(AnimatorTest, PausedGameFreezesGameTimeAnimatorsWhileUnscaledOnesPlay) {
    auto loop = std::make_shared<AnimatorController>();
    loop->AddState("Spin", 1.0f, true);
    // Both animators share one controller, yet each keeps its own time and update mode.
    Animator& game = Make(loop, "world");
    Animator& ui = Make(loop, "ui");
    ui.SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    world.Frames(2);

    Time::SetTimeScale(0);
    // Four frames at scale 0 add nothing to the game's 0.25, while the unscaled animator gains 4 ×
    // 0.125 and reaches 0.75.
    world.Frames(4);
    EXPECT_FLOAT_EQ(game.currentStateNormalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(ui.currentStateNormalizedTime(), 0.75f);

    // At double speed one frame adds 0.25 to the game animator and still only 0.125 to the
    // unscaled one.
    Time::SetTimeScale(2);
    world.Frame();
    EXPECT_FLOAT_EQ(game.currentStateNormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(ui.currentStateNormalizedTime(), 0.875f);
}

// A pop-up opens, shows, and removes itself once its closing animation has finished, all while paused.
TEST_F(AnimatorTest, PopupClosesAfterItsCloseAnimationWhilePaused) {
    auto c = std::make_shared<AnimatorController>("Popup");
    c->AddState("Open", 0.25f).AddState("Shown", 1.0f, true).AddState("Close", 0.25f).AddTrigger("Close");
    c->AddTransition("Open", "Shown").ExitTime(1.0f);
    c->AddTransition("Shown", "Close").WhenTrigger("Close");
    Animator& a = Make(c, "popup");
    a.SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    EventLog events(a);
    // Watches the object without keeping it alive. Once it turns empty, a refers to a destroyed
    // animator, so the checks after that read only popup and the log.
    Weak<GameObject> popup(a.gameObject());
    a.stateFinished.Add([&a](const std::string& state) {
        if (state == "Close") Destroy(&a.gameObject());
    });
    Time::SetTimeScale(0);

    // Open lasts 0.25 s, or two frames. Its exit time of 1.0 is met in the frame that finishes it,
    // so Shown is current straight away.
    world.Frames(2);
    EXPECT_TRUE(a.IsName("Shown"));
    a.SetTrigger("Close");
    // The first of these frames cuts to Close at time 0 and the second brings it to 0.5. The frame
    // after them finishes it and so triggers the handler's Destroy.
    world.Frames(2);
    EXPECT_TRUE(popup);  // half-way through closing
    world.Frame();
    EXPECT_FALSE(popup);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"enter:Open", "finish:Open", "enter:Shown", "enter:Close",
                                                      "finish:Close"}));
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndEndsACrossfade) {
    Animator& a = Make(Soldier());
    EventLog events(a);
    a.SetBool("Arrived", true);
    world.Frame();
    ASSERT_TRUE(a.IsInTransition());

    // No frame runs between this call and the checks, so the jump and the end of the crossfade
    // take effect inside Play. Aim was announced when the crossfade began and is announced again
    // here.
    a.Play("Aim", 0.5f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_TRUE(a.IsName("Aim"));
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(a.StateWeight("Aim"), 1.0f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"enter:Walk", "enter:Aim", "enter:Aim"}));

    a.Play("Death2", 3.0f);  // a non-looping state starts no later than its end
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, UnknownNamesWarnOncePerControllerAndChangeNothing) {
    ControllerPtr soldier = Soldier();
    Animator& a = Make(soldier, "a");
    Animator& b = Make(soldier, "b");
    world.Frame();
    LogCapture log;

    // The name is misspelt on purpose. Reading it back gives false and adds no second warning.
    a.SetBool("Arived", true);
    a.SetBool("Arived", true);
    EXPECT_FALSE(a.GetBool("Arived"));
    b.SetBool("Arived", true);  // the same controller has already said so
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Arived\""), 1);

    // A name used with the wrong type is treated like an unknown one: it warns, and the bool keeps
    // its value.
    a.SetInteger("Dead", 1);  // a bool set as an int
    a.SetInteger("Dead", 1);
    EXPECT_FALSE(a.GetBool("Dead"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Dead\""), 1);

    a.Play("Run");
    a.Play("Run");
    EXPECT_EQ(a.StateWeight("Run"), 0.0f);
    EXPECT_TRUE(a.IsName("Walk"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Run\""), 1);

    world.Frames(3);
    EXPECT_TRUE(a.IsName("Walk"));
    // One warning for each of the three bad names, and none added by the frames just run.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);

    // An animator without a controller says so once and otherwise does nothing.
    Animator& bare = Make(nullptr, "bare");
    bare.SetTrigger("Attack");
    bare.Play("Walk");
    world.Frames(2);
    EXPECT_EQ(bare.currentStateName(), "");
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no controller"), 1);
}

TEST_F(AnimatorTest, ReactivationStartsOverUnlessTheStateIsKept) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "started over");
        Animator& a = Make(Soldier());
        a.SetKeepStateOnDisable(keep);
        EventLog events(a);
        // The crossfade to Aim starts in frame 1 and ends in frame 3, so after four frames the log
        // holds just the entries of Walk and Aim.
        a.SetBool("Arrived", true);
        world.Frames(4);
        ASSERT_TRUE(a.IsName("Aim"));

        a.gameObject().SetActive(false);
        a.gameObject().SetActive(true);
        world.Frame();
        EXPECT_EQ(a.currentStateName(), keep ? "Aim" : "Walk");
        // Starting over also resets the parameters. If Arrived had survived, the frame just run
        // would have begun a crossfade to Aim with Walk still reported as current, so this check
        // and the event count are what would reveal it.
        EXPECT_EQ(a.GetBool("Arrived"), keep);
        EXPECT_EQ(events.lines.back(), keep ? "enter:Aim" : "enter:Walk");
        EXPECT_EQ(events.lines.size(), keep ? 2u : 3u);
        DestroyImmediate(&a.gameObject());  // out before the next case's frames
    }
}

}  // namespace
}  // namespace Engine::Testing
