// Keyframed clips of named parts: sampling between keys, the animator writing a state's pose into the parts it
// finds by name, crossfades blending two poses, game time freezing them, and wheels rolling with the distance
// travelled. Frames are 1/8 s so clip times land on exact binary fractions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/WheelSpin.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

constexpr float Frame = 0.125f;

// Degrees between two rotations.
float DegreesApart(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

TEST(AnimationClip, SamplesKeysInTimeOrderAndHoldsTheEnds) {
    AnimationClip clip("Swing", 2.0f);
    // Added out of order on purpose: the keys sort themselves.
    clip.Position("Arm", 2.0f, {0, 2, 0}).Position("Arm", 0.0f, {0, 0, 0}).Position("Arm", 1.0f, {4, 1, 0});
    clip.Rotation("Arm", 0.0f, Vector3{0, 0, 0}).Rotation("Arm", 1.0f, Vector3{90, 0, 0});
    clip.Rotation("Hand", 0.5f, Vector3{0, 40, 0});  // one key: held for the whole clip
    const int arm = clip.FindPart("Arm");
    ASSERT_GE(arm, 0);
    EXPECT_EQ(clip.FindPart("Leg"), -1);

    struct Case {
        float time;
        Vector3 position;
        float pitch;
    } cases[] = {{0.0f, {0, 0, 0}, 0}, {0.5f, {2, 0.5f, 0}, 45}, {1.0f, {4, 1, 0}, 90},
                 {1.5f, {2, 1.5f, 0}, 90}, {2.5f, {0, 2, 0}, 90}, {-1.0f, {0, 0, 0}, 0}};
    for (const Case& c : cases) {
        const PartPose pose = clip.Sample(arm, c.time);
        ASSERT_TRUE(pose.position && pose.rotation) << c.time;
        EXPECT_NEAR((*pose.position - c.position).Magnitude(), 0, 1e-5f) << c.time;
        EXPECT_NEAR(DegreesApart(*pose.rotation, Quaternion::Euler(c.pitch, 0, 0)), 0, 0.1f) << c.time;
    }
    const PartPose hand = clip.Sample(clip.FindPart("Hand"), 1.9f);
    EXPECT_FALSE(hand.position);
    EXPECT_NEAR(DegreesApart(*hand.rotation, Quaternion::Euler(0, 40, 0)), 0, 0.1f);

    // A key at a time already keyed replaces it.
    clip.Position("Arm", 1.0f, {8, 1, 0});
    EXPECT_NEAR(clip.Sample(arm, 1.0f).position->x, 8, 1e-5f);
    EXPECT_EQ(clip.curves()[static_cast<std::size_t>(arm)].positions.size(), 3u);
}

// A cursor carried from sample to sample (as an animator does) gives the very pose a fresh search gives, whether the
// clip plays on, stays, wraps to its start, jumps ahead or runs backwards.
TEST(AnimationClip, SamplingFromARememberedKeyMatchesAFreshSearch) {
    AnimationClip clip("Walk", 1.0f);
    for (int i = 0; i <= 8; ++i) {
        const float t = i * Frame;
        clip.Position("Leg", t, {float(i), float(i * i), 0});
        clip.Rotation("Leg", t, Vector3{float(i * 11), float(i * 3), 0});
    }
    const int leg = clip.FindPart("Leg");
    const float times[] = {0.0f,  0.01f, 0.1f, 0.13f, 0.2f,  0.26f, 0.26f, 0.3f, 0.99f, 1.0f,
                           0.02f, 0.6f,  0.4f, 0.12f, -0.5f, 0.5f,  0.77f, 2.0f, 0.55f};
    KeyCursor cursor;
    for (float t : times) {
        Vector3 position, freshPosition;
        Quaternion rotation, freshRotation;
        clip.SampleInto(leg, t, position, rotation, cursor);
        clip.SampleInto(leg, t, freshPosition, freshRotation);
        EXPECT_EQ(position, freshPosition) << t;
        EXPECT_EQ(rotation, freshRotation) << t;
        // y is i² at key i and straight between keys: the wrong pair of keys shows at once.
        const float at = std::clamp(t / Frame, 0.0f, 8.0f);
        const float i = std::min(std::floor(at), 7.0f);
        EXPECT_NEAR(position.y, i * i + (2 * i + 1) * (at - i), 1e-4f) << t;
    }
}

TEST(AnimationClip, BuildingMistakesThrow) {
    EXPECT_THROW(AnimationClip("Zero", 0.0f), std::logic_error);
    EXPECT_THROW(AnimationClip("NaN", std::nanf("")), std::logic_error);
    AnimationClip clip("Short", 1.0f);
    EXPECT_THROW(clip.Position("Arm", 1.5f, {}), std::logic_error);
    EXPECT_THROW(clip.Rotation("Arm", -0.1f, Vector3{}), std::logic_error);
    EXPECT_THROW(clip.Position("", 0.5f, {}), std::logic_error);
    AnimatorController controller("Bad");
    controller.AddState("Idle", 1.0f);
    EXPECT_THROW(controller.SetClip("Run", std::make_shared<AnimationClip>("Run", 1.0f)), std::logic_error);
    EXPECT_THROW(controller.SetClip("Idle", nullptr), std::logic_error);
}

class AnimatedParts : public ::testing::Test {
protected:
    void SetUp() override {
        Time::SetTimeScale(1);
        root = &world.Create("Soldier");
        Transform& body = world.Create("Body", &root->transform()).transform();
        body.SetLocalPosition({0, 1, 0});
        arm = &world.Create("Arm", &body).transform();  // a grandchild: parts are found at any depth
        arm->SetLocalPosition({0.3f, 0.4f, 0});
        leg = &world.Create("Leg", &root->transform()).transform();
        leg->SetLocalPosition({0.1f, 0.5f, 0});
        leg->SetLocalRotation(Quaternion::Euler(0, 0, 10));  // a rest pose the clips never key
    }
    void TearDown() override { Time::SetTimeScale(1); }

    // "Swing" (looping, 1 s): the arm pitches 0 → 80 → 0. "Fall" (once, 0.5 s): the arm rises to 1.5 m and the
    // leg swings 90°, then holds. The "Fall" trigger crossfades over 0.25 s.
    std::shared_ptr<AnimatorController> Controller() {
        auto swing = std::make_shared<AnimationClip>("Swing", 1.0f);
        swing->Rotation("Arm", 0.0f, Vector3{0, 0, 0}).Rotation("Arm", 0.5f, Vector3{80, 0, 0});
        swing->Rotation("Arm", 1.0f, Vector3{0, 0, 0});
        auto fall = std::make_shared<AnimationClip>("Fall", 0.5f);
        fall->Position("Arm", 0.0f, {0.3f, 0.4f, 0}).Position("Arm", 0.5f, {0.3f, 1.5f, 0});
        fall->Rotation("Leg", 0.0f, Vector3{0, 0, 0}).Rotation("Leg", 0.5f, Vector3{90, 0, 0});
        auto c = std::make_shared<AnimatorController>("Parts");
        c->AddState("Swing", 3.0f, true).AddState("Fall", 3.0f).AddTrigger("Fall");
        c->SetClip("Swing", swing).SetClip("Fall", fall);
        c->AddAnyStateTransition("Fall").WhenTrigger("Fall").Duration(0.25f);
        return c;
    }

    TestWorld world{1, Frame};
    GameObject* root = nullptr;
    Transform* arm = nullptr;
    Transform* leg = nullptr;
};

TEST_F(AnimatedParts, TheStatePosesItsPartsAtTheClipsTimeAndLoops) {
    auto controller = Controller();
    EXPECT_FLOAT_EQ(controller->states()[0].length, 1.0f);  // a state with a clip lasts as long as the clip
    EXPECT_EQ(controller->clipParts(), (std::vector<std::string>{"Arm", "Leg"}));
    root->AddComponent<Animator>(controller);

    struct Case {
        int frames;  // more frames of 1/8 s
        float pitch;
    } cases[] = {{2, 40}, {2, 80}, {2, 40}, {3, 20}, {4, 60}};  // at 0.25, 0.5, 0.75, 1.125, 1.625 s
    for (const Case& c : cases) {
        world.Frames(c.frames);
        EXPECT_NEAR(DegreesApart(arm->localRotation(), Quaternion::Euler(c.pitch, 0, 0)), 0, 1.0f)
            << "after " << world.runtime().clock.time << " s";
        // What the clip does not key stays where the template put it.
        EXPECT_NEAR((arm->localPosition() - Vector3{0.3f, 0.4f, 0}).Magnitude(), 0, 1e-5f);
        EXPECT_NEAR(DegreesApart(leg->localRotation(), Quaternion::Euler(0, 0, 10)), 0, 0.01f);
    }
}

TEST_F(AnimatedParts, ACrossfadeBlendsBothPosesAndTheLastFrameHolds) {
    Animator& animator = root->AddComponent<Animator>(Controller());
    world.Frames(4);  // Swing at 0.5 s: arm at 80°
    animator.SetTrigger("Fall");
    world.Frame();  // the crossfade starts
    ASSERT_TRUE(animator.IsInTransition());
    world.Frame();  // Swing at 0.75 s (40°), Fall at 0.125 s; the crossfade half-way
    EXPECT_FLOAT_EQ(animator.transitionProgress(), 0.5f);
    const Quaternion swing = Quaternion::Euler(40, 0, 0);
    EXPECT_NEAR(DegreesApart(arm->localRotation(), Quaternion::Lerp(swing, Quaternion::identity(), 0.5f)), 0, 0.5f);
    // The arm's height: half its rest height, half the fall's (0.4 → 1.5 over 0.5 s, at 0.125 s: 0.675).
    EXPECT_NEAR(arm->localPosition().y, 0.5f * 0.4f + 0.5f * 0.675f, 1e-4f);
    // The leg: half its rest pose, half the fall's 22.5°.
    EXPECT_NEAR(DegreesApart(leg->localRotation(),
                             Quaternion::Lerp(Quaternion::Euler(0, 0, 10), Quaternion::Euler(22.5f, 0, 0), 0.5f)),
                0, 0.5f);

    world.Frames(10);  // long past the fall's end: it holds its last frame
    EXPECT_TRUE(animator.IsName("Fall"));
    EXPECT_NEAR(arm->localPosition().y, 1.5f, 1e-5f);
    EXPECT_NEAR(DegreesApart(leg->localRotation(), Quaternion::Euler(90, 0, 0)), 0, 0.1f);
    EXPECT_NEAR(DegreesApart(arm->localRotation(), Quaternion::identity()), 0, 0.1f);  // Fall keys no arm turn
}

TEST_F(AnimatedParts, APausedGameFreezesThePoseAndAMissingPartWarnsOnce) {
    auto controller = Controller();
    auto extra = std::make_shared<AnimationClip>("Wave", 1.0f);
    extra->Rotation("Tail", 0.0f, Vector3{0, 0, 0});
    controller->AddState("Wave", 1.0f, true).SetClip("Wave", extra);
    LogCapture log;
    root->AddComponent<Animator>(controller);
    world.Frames(2);
    const Quaternion before = arm->localRotation();
    Time::SetTimeScale(0);
    world.Frames(5);
    EXPECT_EQ(arm->localRotation(), before);
    Time::SetTimeScale(1);
    world.Frame();
    EXPECT_NEAR(DegreesApart(arm->localRotation(), Quaternion::Euler(60, 0, 0)), 0, 1.0f);
    world.Create("Other").AddComponent<Animator>(controller);
    world.Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Tail\""), 1);
}

// A pose that holds (a paused game, the last frame of a state that does not loop) is not recomputed, yet a part
// another hand moved in between takes the pose again in the next Update, and parts below it follow.
TEST_F(AnimatedParts, AHeldPoseIsWrittenAgainOverAPartMovedByOtherCode) {
    Transform& hand = world.Create("Hand", arm).transform();
    hand.SetLocalPosition({0, 0, 1});
    Animator& animator = root->AddComponent<Animator>(Controller());
    world.Frames(2);  // Swing at 0.25 s: the arm pitched 40°
    const Quaternion pose = arm->localRotation();
    const Vector3 handAtPose = hand.position();
    Time::SetTimeScale(0);
    world.Frame();
    EXPECT_EQ(arm->localRotation(), pose);
    arm->SetLocalRotation(Quaternion::Euler(0, 45, 0));
    arm->SetLocalPosition({1, 1, 1});
    EXPECT_GT((hand.position() - handAtPose).Magnitude(), 0.5f);
    world.Frame();
    EXPECT_EQ(arm->localRotation(), pose);
    EXPECT_NEAR((arm->localPosition() - Vector3{0.3f, 0.4f, 0}).Magnitude(), 0, 1e-6f);
    EXPECT_NEAR((hand.position() - handAtPose).Magnitude(), 0, 1e-5f);

    Time::SetTimeScale(1);
    animator.SetTrigger("Fall");
    world.Frames(10);  // the fall has ended and holds its last frame
    leg->SetLocalRotation(Quaternion::identity());
    world.Frame();
    EXPECT_NEAR(DegreesApart(leg->localRotation(), Quaternion::Euler(90, 0, 0)), 0, 0.1f);
    // Played again, the held state moves its parts from the start of its clip.
    animator.Play("Swing", 0.25f);
    world.Frame();
    EXPECT_NEAR(DegreesApart(arm->localRotation(), Quaternion::Euler(60, 0, 0)), 0, 1.0f);
}

// An animator culled while nothing is drawn beside one that always poses, both with the same parts and script: the
// states, their times and events are the same, the culled parts stay at rest until a frame is drawn, and the first
// drawn frame gives them exactly the pose the other one shows (mid-crossfade, and a held last frame).
TEST_F(AnimatedParts, ACulledAnimatorPlaysUnseenAndPosesInTheFirstDrawnFrame) {
    GameObject& twin = world.Create("Twin");
    Transform& twinBody = world.Create("Body", &twin.transform()).transform();
    twinBody.SetLocalPosition({0, 1, 0});
    Transform& twinArm = world.Create("Arm", &twinBody).transform();
    twinArm.SetLocalPosition({0.3f, 0.4f, 0});
    Transform& twinLeg = world.Create("Leg", &twin.transform()).transform();
    twinLeg.SetLocalPosition({0.1f, 0.5f, 0});
    twinLeg.SetLocalRotation(Quaternion::Euler(0, 0, 10));
    const Vector3 armRest = twinArm.localPosition();
    const Quaternion legRest = twinLeg.localRotation();

    Animator& always = root->AddComponent<Animator>(Controller());
    Animator& culled = twin.AddComponent<Animator>(Controller());
    culled.SetCullingMode(AnimatorCullingMode::CullPosesWhenNotDrawn);
    std::vector<std::string> alwaysEvents, culledEvents;
    for (auto [animator, log] : {std::pair{&always, &alwaysEvents}, std::pair{&culled, &culledEvents}}) {
        animator->stateEntered.Add([log](const std::string& s) { log->push_back("enter:" + s); });
        animator->stateFinished.Add([log](const std::string& s) { log->push_back("finish:" + s); });
    }
    auto expectSamePose = [&](const char* when) {
        EXPECT_EQ(twinArm.localPosition(), arm->localPosition()) << when;
        EXPECT_EQ(twinArm.localRotation(), arm->localRotation()) << when;
        EXPECT_EQ(twinLeg.localRotation(), leg->localRotation()) << when;
    };
    auto expectAtRest = [&](const char* when) {
        EXPECT_EQ(twinArm.localPosition(), armRest) << when;
        EXPECT_EQ(twinArm.localRotation(), Quaternion::identity()) << when;
        EXPECT_EQ(twinLeg.localRotation(), legRest) << when;
    };

    world.Frames(4);  // Swing at 0.5 s, nothing drawn: only the default animator has pitched the arm
    EXPECT_NEAR(DegreesApart(arm->localRotation(), Quaternion::Euler(80, 0, 0)), 0, 1.0f);
    expectAtRest("undrawn swing");
    for (Animator* a : {&always, &culled}) a->SetTrigger("Fall");
    world.Frame();  // the crossfade starts in both
    EXPECT_TRUE(culled.IsInTransition());
    expectAtRest("undrawn crossfade");

    world.runtime().SetFramesDrawn(true);
    world.Frame();
    EXPECT_FLOAT_EQ(culled.transitionProgress(), 0.5f);
    EXPECT_FLOAT_EQ(always.transitionProgress(), 0.5f);
    expectSamePose("first drawn frame of the crossfade");

    world.runtime().SetFramesDrawn(false);
    world.Frames(10);  // the fall ends unseen: it is the current state and announced its end on time
    EXPECT_TRUE(culled.IsName("Fall"));
    EXPECT_EQ(culledEvents, alwaysEvents);
    EXPECT_EQ(culledEvents, (std::vector<std::string>{"enter:Swing", "enter:Fall", "finish:Fall"}));
    EXPECT_NE(twinLeg.localRotation(), leg->localRotation());  // still the pose of the last drawn frame

    world.runtime().SetFramesDrawn(true);
    world.Frame();
    expectSamePose("first drawn frame of the held fall");
    EXPECT_NEAR(DegreesApart(twinLeg.localRotation(), Quaternion::Euler(90, 0, 0)), 0, 0.1f);
}

TEST(WheelSpin, WheelsRollWithTheDistanceDrivenAlongTheirForwardAxis) {
    TestWorld world{1, Frame};
    GameObject& truck = world.Create("Truck");
    truck.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    Transform& wheel = world.Create("Wheel", &truck.transform()).transform();
    auto& spin = truck.AddComponent<WheelSpin>();
    spin.AddWheel(wheel, 0.5f);
    world.Frame();

    const float quarterTurn = 2 * 3.14159265f * 0.5f / 4;  // metres of a quarter turn
    struct Case {
        Vector3 move;
        float pitch;  // the wheel's turn about its own x axis since the start
    } cases[] = {{{quarterTurn, 0, 0}, 90}, {{0, 0, 3}, 90}, {{-2 * quarterTurn, 0, 0}, -90}};
    for (const Case& c : cases) {
        truck.transform().SetPosition(truck.transform().position() + c.move);
        world.Frame();
        EXPECT_NEAR(DegreesApart(wheel.localRotation(), Quaternion::Euler(c.pitch, 0, 0)), 0, 0.1f)
            << c.move.x << " " << c.move.z;
    }
    // Forward along the truck turns the wheel's top forward: a point on its rim at the top moves toward +x.
    wheel.SetLocalRotation(Quaternion::identity());
    truck.transform().SetPosition(truck.transform().position() + Vector3{quarterTurn, 0, 0});
    world.Frame();
    EXPECT_NEAR((wheel.rotation() * Vector3::up() - Vector3::right()).Magnitude(), 0, 1e-3f);
}

// Wheels that roll only when drawn stand while nothing is drawn and turn by all the distance in the next drawn frame.
TEST(WheelSpin, WheelsRolledOnlyWhenDrawnCatchUpInTheFirstDrawnFrame) {
    TestWorld world{1, Frame};
    GameObject& truck = world.Create("Truck");
    Transform& seen = world.Create("Wheel", &truck.transform()).transform();
    Transform& unseen = world.Create("Wheel", &truck.transform()).transform();
    truck.AddComponent<WheelSpin>().AddWheel(seen, 0.5f);
    auto& culled = truck.AddComponent<WheelSpin>();
    culled.rollOnlyWhenDrawn = true;
    culled.AddWheel(unseen, 0.5f);
    world.Frame();
    for (float forward : {0.3f, 0.5f, -0.2f}) {  // along +z, the truck's forward
        truck.transform().SetPosition(truck.transform().position() + Vector3{0, 0, forward});
        world.Frame();
    }
    EXPECT_GT(DegreesApart(seen.localRotation(), Quaternion::identity()), 30.0f);
    EXPECT_EQ(unseen.localRotation(), Quaternion::identity());
    world.runtime().SetFramesDrawn(true);
    world.Frame();  // standing still: the unseen wheel catches up on what was driven
    EXPECT_NEAR(DegreesApart(unseen.localRotation(), seen.localRotation()), 0, 0.01f);
    truck.transform().SetPosition(truck.transform().position() + Vector3{0, 0, 0.4f});
    world.Frame();
    EXPECT_NEAR(DegreesApart(unseen.localRotation(), seen.localRotation()), 0, 0.01f);
}

}  // namespace
}  // namespace Engine::Testing
