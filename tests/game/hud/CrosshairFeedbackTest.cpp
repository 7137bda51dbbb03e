// The crosshair's easing, reload hiding and hit mark, and the damage/heal flash and critical-health vignette.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/enemies/Health.h"
#include "game/ui/hud/CrosshairView.h"
#include "game/ui/hud/FeedbackFlashView.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

// Steps the crosshair by hand with Refresh(reloading, target in sight, seconds), and the feedback
// flash through real frames after hits and healing on a bound health. The crosshair tests
// therefore choose each frame's length themselves, while the flash tests fix it at 0.05 s in their
// fixture. Both compare sizes, colours and alphas with values worked out from those times.
class CrosshairTest : public HudTest {
protected:
    CrosshairView& crosshair = *view.crosshairView;
    Engine::Image& image() { return *crosshair.crosshairImage; }
    float size() { return image().rectTransform().sizeDelta.x; }
    float hitMarkAlpha() { return crosshair.hitMarkCanvasGroup->alpha; }
};

TEST_F(CrosshairTest, EasesTowardTheTargetLookAndSnapsWhenTheFrameIsLong) {
    ASSERT_FLOAT_EQ(size(), 55);
    // The step is five times the frame time, here 5 / 60 = 1 / 12 of the way from 55 to 40. Colour
    // and size use the same fraction.
    crosshair.Refresh(false, true, 1.0f / 60);
    EXPECT_NEAR(size(), 55 - 15.0f / 12, 1e-4);  // 53.75
    EXPECT_FLOAT_EQ(image().rectTransform().sizeDelta.y, size());
    Engine::Color start = crosshair.colorNormal, target = crosshair.colorTargetInSight;
    EXPECT_NEAR(image().color.g, start.g + (target.g - start.g) / 12, 1e-4);

    // 0.25 s gives 1.25, which without the clamp would overshoot the normal size.
    crosshair.Refresh(false, false, 0.25f);  // k clamped to 1
    EXPECT_FLOAT_EQ(size(), 55);
    EXPECT_EQ(image().color, crosshair.colorNormal);
}

// Easing is skipped during the reload and again on the first frame after it: the size goes
// straight from 55 to 40, not to 53.75.
TEST_F(CrosshairTest, HidesWhileReloadingAndComesBackAtTheTargetLookAtOnce) {
    crosshair.Refresh(true, true, 1.0f / 60);
    EXPECT_FALSE(image().enabled());
    EXPECT_FLOAT_EQ(size(), 55);  // untouched while hidden
    crosshair.Refresh(false, true, 1.0f / 60);
    EXPECT_TRUE(image().enabled());
    EXPECT_FLOAT_EQ(size(), 40);
    EXPECT_EQ(image().color, crosshair.colorTargetInSight);
}

TEST_F(CrosshairTest, HitMarkStaysForItsShowingTimeThenFadesAndANewHitRestartsIt) {
    EXPECT_FLOAT_EQ(hitMarkAlpha(), 0);  // hidden before the first hit
    auto advance = [&](float seconds) {
        // The small tolerance keeps a rounding error from adding an extra quarter-second step.
        for (float t = 0; t < seconds - 1e-4f; t += 0.25f) crosshair.Refresh(false, false, 0.25f);
    };
    // The mark runs for 2 s and its alpha is the time left, capped at 1: full for the first
    // second, 0.5 after 1.5 s, 0 after 2 s. A new hit sets the full time again instead of adding
    // to it.
    crosshair.ShowHitMark();
    EXPECT_FLOAT_EQ(hitMarkAlpha(), 1);
    advance(1.5f);
    EXPECT_FLOAT_EQ(hitMarkAlpha(), 0.5f);
    crosshair.ShowHitMark();  // a second hit 1.5 s after the first
    EXPECT_FLOAT_EQ(hitMarkAlpha(), 1);
    advance(1.0f);
    EXPECT_FLOAT_EQ(hitMarkAlpha(), 1);
    advance(0.5f);
    EXPECT_FLOAT_EQ(hitMarkAlpha(), 0.5f);
    advance(0.5f);
    EXPECT_FLOAT_EQ(hitMarkAlpha(), 0);

    crosshair.ShowHitMark();
    crosshair.Refresh(true, false, 1.5f);  // reload frames do not age the mark
    EXPECT_FLOAT_EQ(crosshair.HitMarkTimer(), 2);
}

// Binds the view to a health of its own, so hits and healing reach the flash without a vehicle or
// a battle. The two members below are initialised before the constructor's body, which relies on
// both.
class FeedbackFlashTest : public HudTest {
protected:
    FeedbackFlashTest() {
        health.Init(1000);
        flash.Bind(health);
        world.SetFrameTime(0.05f);
    }
    Engine::CanvasGroup& flashGroup() { return *flash.flashCanvasGroup; }
    Engine::CanvasGroup& vignette() { return *flash.vignetteCanvasGroup; }

    FeedbackFlashView& flash = *view.feedbackFlashView;
    Health& health = world.Create("PlayerHealth").AddComponent<Health>();
};

TEST_F(FeedbackFlashTest, DamageFlashStartsAtItsMaximumAndFadesOutLinearly) {
    health.Damage(10);
    // No frame has run yet: the flash starts within the call to Damage.
    EXPECT_TRUE(flashGroup().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(flashGroup().alpha, 0.3f);
    EXPECT_EQ(flash.flashImage->color, flash.damageFlashColor);
    world.Frames(2);  // 0.1 s of 0.2 s
    EXPECT_NEAR(flashGroup().alpha, 0.15f, 1e-4);
    // 0.25 s in total, past the 0.2 s fade, so the object is switched off, not just transparent.
    world.Frames(3);
    EXPECT_FALSE(flashGroup().gameObject().activeSelf());
}

// Healing takes over both the colour and its own higher maximum, 0.7 instead of 0.3; the two
// flashes are not mixed.
TEST_F(FeedbackFlashTest, TheLaterOfDamageAndHealingInOneFrameIsShown) {
    health.Damage(10);
    health.Heal(5);
    EXPECT_EQ(flash.flashImage->color, flash.healFlashColor);
    EXPECT_FLOAT_EQ(flashGroup().alpha, 0.7f);
}

// Before the position's first reset its health has no total: the battle's first frame showed a full red vignette.
TEST_F(FeedbackFlashTest, AHealthWithoutATotalShowsNoVignette) {
    health.Init(0);
    world.Frame();
    EXPECT_FALSE(vignette().gameObject().activeSelf());
}

// Below 300 of 1000 the alpha is the missing share of that 300: at 150 it is 1 - 150 / 300 = 0.5.
// Exactly at 300 the vignette is already active but has an alpha of 0.
TEST_F(FeedbackFlashTest, VignetteGrowsBelowThirtyPercentAndPulsesOnlyWhilePlaying) {
    health.SetHp(310);
    world.Frame();
    EXPECT_FALSE(vignette().gameObject().activeSelf());
    health.SetHp(300);
    world.Frame();
    EXPECT_TRUE(vignette().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(vignette().alpha, 0);

    health.SetHp(150);
    world.Frame();
    EXPECT_FLOAT_EQ(vignette().alpha, 0.5f);  // unpulsed after the battle
    play().IsPlaying = true;
    // Starting at the opposite extremes lets the first frame set both values. 40 frames are 2 s,
    // enough to see the pulse near both its ends; it only dims the vignette and never exceeds the
    // unpulsed 0.5.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 40; ++i) {
        world.Frame();
        lowest = std::min(lowest, vignette().alpha);
        highest = std::max(highest, vignette().alpha);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LT(lowest, 0.05f);
    EXPECT_LE(highest, 0.5f);
    EXPECT_GT(highest, 0.45f);
}

}  // namespace
}  // namespace Quellfort::Testing
