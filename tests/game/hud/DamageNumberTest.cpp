// Damage numbers: text, rise, fade and removal, following their hit point on the screen.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/hud/DamageNumber.h"
#include "game/ui/hud/DamageNumberContainerView.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

class DamageNumberTest : public HudTest {
protected:
    // A frame of 0.0125 s makes 80 frames a second, so the frame counts in these tests turn into
    // round times: 8 frames are 0.1 s and 40 frames are 0.5 s.
    DamageNumberTest() { world.SetFrameTime(0.0125f); }

    // The container's local point of the world point, as the number's anchor sees it.
    Engine::Vector2 LocalOf(Engine::Vector3 world) {
        // Goes from world to screen pixels and then into the container's rectangle. The result
        // depends on where the camera looks at the time of the call, so it has to be asked again
        // after the camera turns.
        Engine::Vector3 screen = camera.WorldToScreenPoint(world);
        Engine::Vector2 local;
        containerRect().ScreenPointToLocalPoint({screen.x, screen.y}, local);
        return local;
    }
    Engine::RectTransform& containerRect() { return *container.GetComponent<Engine::RectTransform>(); }
    int Count() { return container.transform().childCount(); }

    Engine::Camera& camera = world.Create("MainCamera").AddComponent<Engine::Camera>();
    DamageNumberContainerView& container = *view.damageNumberContainerView;
};

TEST_F(DamageNumberTest, ReadsTheNegatedDamageRisesFadesAndDisappears) {
    const Engine::Vector3 hit{3, 2, 20};
    // The weak handle turns false once the number is destroyed, which lets the test look for its
    // removal without touching a dead object.
    Engine::Weak<DamageNumber> number = &container.CreateDamageNumber(hit, -25);
    EXPECT_EQ(number->numberText->text, "-25");
    const Engine::Vector2 anchor = LocalOf(hit);
    EXPECT_GT(anchor.x, 0);  // east of the view line is right of the centre

    struct Step {
        int frames;  // of 0.0125 s, counted from the creation
        float alpha;
        float rise;
    };
    int done = 0;
    // The rows follow a rise of 50 units a second and an alpha that stays 1 for the first 0.25 s,
    // then falls evenly to 0 at 0.5 s. Frame 30 is 0.375 s: a rise of 18.75 and half the fade.
    // Frame 36 is 0.45 s: a rise of 22.5 and 0.05 / 0.25 = 0.2 of the alpha left.
    for (Step step : {Step{8, 1, 5}, Step{20, 1, 12.5f}, Step{30, 0.5f, 18.75f}, Step{36, 0.2f, 22.5f}}) {
        // The steps count from the creation, so only the difference is run: 8, 12, 10 and 6
        // frames.
        world.Frames(step.frames - done);
        done = step.frames;
        SCOPED_TRACE(step.frames);
        ASSERT_TRUE(number);
        EXPECT_NEAR(number->canvasGroup->alpha, step.alpha, 1e-3);
        Engine::Vector3 at = number->transform().localPosition();
        EXPECT_NEAR(at.x, anchor.x, 1e-2);
        EXPECT_NEAR(at.y, anchor.y + step.rise, 1e-2);
    }
    world.Frames(41 - done);  // just past 0.5 s
    EXPECT_FALSE(number);
    EXPECT_EQ(Count(), 0);
}

TEST_F(DamageNumberTest, WhilePausedNumbersStandStillButFollowTheCamera) {
    const Engine::Vector3 hit{0, 0, 30};
    Engine::Weak<DamageNumber> number = &container.CreateDamageNumber(hit, -7);
    world.Frames(8);
    Engine::Time::SetTimeScale(0);
    camera.transform().SetRotation(Engine::Quaternion::Euler(0, 10, 0));  // turn right: the hit moves left
    world.Frames(100);
    ASSERT_TRUE(number);
    EXPECT_NEAR(number->TimePast(), 0.1f, 1e-4);
    EXPECT_FLOAT_EQ(number->canvasGroup->alpha, 1);
    Engine::Vector3 at = number->transform().localPosition();
    EXPECT_LT(at.x, -10);
    EXPECT_NEAR(at.x, LocalOf(hit).x, 1e-2);
    // The 5 units are the rise of the 0.1 s before the pause. The anchor is worked out anew from
    // the turned camera while the rise stays frozen.
    EXPECT_NEAR(at.y, LocalOf(hit).y + 5, 1e-2);

    camera.transform().SetRotation(Engine::Quaternion::Euler(0, 180, 0));  // the hit is now behind the camera
    world.Frame();
    EXPECT_FLOAT_EQ(number->canvasGroup->alpha, 0);
    camera.transform().SetRotation(Engine::Quaternion::identity());
    world.Frame();
    EXPECT_FLOAT_EQ(number->canvasGroup->alpha, 1);
    Engine::Time::SetTimeScale(1);
}

TEST_F(DamageNumberTest, ManyNumbersLiveAtOnceAndABattleStartClearsThem) {
    for (int i = 0; i < 20; ++i) container.CreateDamageNumber({float(i), 0, 40}, -i - 1);
    world.Frame();
    EXPECT_EQ(Count(), 20);
    container.ClearDamageNumbers();
    // The children are counted only after a frame has run, here as after the creations.
    world.Frame();
    EXPECT_EQ(Count(), 0);
    container.CreateDamageNumber({0, 0, 40}, -1);
    world.Frame();
    EXPECT_EQ(Count(), 1);
}

}  // namespace
}  // namespace Quellfort::Testing
