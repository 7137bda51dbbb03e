// Group opacity and switches, and the visible part of filled images.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace Engine::Testing {
namespace {

// Combined walks from the object up through its parents, multiplies the alphas and keeps a switch
// on only if no group on the way turns it off. The steps share one hierarchy, so each change stays
// in force for the next.
TEST(CanvasGroups, NestedGroupsMultiplyAlphaAndCombineSwitches) {
    UiTestWorld ui;
    Canvas& canvas = ui.MakeCanvas("canvas");
    auto& outer = ui.Element("outer", canvas.transform(), {0, 0}, {100, 100});
    auto& inner = ui.Element("inner", outer.transform(), {0, 0}, {100, 100});
    auto& leaf = ui.Element("leaf", inner.transform(), {0, 0}, {100, 100});
    auto& outerGroup = outer.AddComponent<CanvasGroup>();
    outerGroup.alpha = 0.5f;
    outerGroup.blocksRaycasts = false;
    auto& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.4f;
    innerGroup.interactable = false;
    auto& image = *leaf.GetComponent<Image>();
    image.color = {1, 1, 1, 0.5f};

    // 0.5 x 0.4 gives 0.2. Each switch is off in just one of the two groups, which is enough to
    // turn it off for the leaf.
    CanvasGroup::Effect e = CanvasGroup::Combined(leaf);
    EXPECT_FLOAT_EQ(e.alpha, 0.2f);
    EXPECT_FALSE(e.interactable);
    EXPECT_FALSE(e.blocksRaycasts);
    // The image's own alpha comes on top of the groups': 0.5 x 0.2 = 0.1.
    EXPECT_FLOAT_EQ(image.EffectiveColor().a, 0.1f);

    // The walk now ends at the inner group, which itself still counts: alpha 0.4 and not
    // interactable. The outer group's 0.5 and its blocksRaycasts = false no longer reach the leaf.
    innerGroup.ignoreParentGroups = true;
    e = CanvasGroup::Combined(leaf);
    EXPECT_FLOAT_EQ(e.alpha, 0.4f);
    EXPECT_TRUE(e.blocksRaycasts);
    EXPECT_FALSE(e.interactable);

    // A disabled group drops out entirely, its ignoreParentGroups too, so the outer group is back
    // in force with 0.5.
    innerGroup.SetEnabled(false);
    e = CanvasGroup::Combined(leaf);
    EXPECT_FLOAT_EQ(e.alpha, 0.5f);
    EXPECT_TRUE(e.interactable);
    EXPECT_FALSE(e.blocksRaycasts);

    // Groups that come or go after an object was asked about count from the next question on.
    auto& leafGroup = leaf.AddComponent<CanvasGroup>();
    // The inner group is still disabled, so this is leaf times outer: 0.5 x 0.5 = 0.25. Once the
    // outer one is destroyed, 0.5 is left.
    leafGroup.alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::Combined(leaf).alpha, 0.25f);
    Destroy(&outerGroup);
    ui.world.Frame();
    EXPECT_FLOAT_EQ(CanvasGroup::Combined(leaf).alpha, 0.5f);
    EXPECT_TRUE(CanvasGroup::Combined(leaf).blocksRaycasts);
}

// A straight fill shortens the rectangle and leaves the arc whole; a radial fill leaves the
// rectangle whole and shortens the arc. A negative sweep runs clockwise: a quarter from the top
// starts at 90 degrees and sweeps -0.25 x 360 = -90.
TEST(ImageFill, VisiblePartFollowsMethodOriginAndAmount) {
    struct Case {
        Image::Type type;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Rect fraction;
        Image::Arc arc;
    };
    using T = Image::Type;
    using M = Image::FillMethod;
    const Case cases[] = {
        {T::Simple, M::Horizontal, Image::OriginLeft, true, 0.3f, {0, 0, 1, 1}, {0, 360}},
        {T::Filled, M::Horizontal, Image::OriginLeft, true, 0.3f, {0, 0, 0.3f, 1}, {0, 360}},
        {T::Filled, M::Horizontal, Image::OriginRight, true, 0.25f, {0.75f, 0, 0.25f, 1}, {0, 360}},
        {T::Filled, M::Vertical, Image::OriginTop, true, 0.25f, {0, 0.75f, 1, 0.25f}, {0, 360}},
        {T::Filled, M::Radial360, Image::Radial360Top, true, 0.25f, {0, 0, 1, 1}, {90, -90}},
        {T::Filled, M::Radial360, Image::Radial360Bottom, false, 0.5f, {0, 0, 1, 1}, {-90, 180}},
        {T::Filled, M::Radial360, Image::Radial360Left, true, 2.0f, {0, 0, 1, 1}, {180, -360}},  // clamped to 1
    };
    TestWorld world;
    // One image serves all the cases, so the loop sets every field a case names; one left out
    // would carry over from the round before.
    auto& image = world.Create("image").AddComponent<Image>();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        image.type = c.type;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        EXPECT_EQ(image.VisibleFraction(), c.fraction) << "case " << i;
        EXPECT_EQ(image.RadialArc().startDegrees, c.arc.startDegrees) << "case " << i;
        EXPECT_EQ(image.RadialArc().sweepDegrees, c.arc.sweepDegrees) << "case " << i;
    }
    // The lower end is clamped as well: -1 becomes 0.
    image.SetFillAmount(-1);
    EXPECT_EQ(image.fillAmount(), 0);
}

}  // namespace
}  // namespace Engine::Testing
