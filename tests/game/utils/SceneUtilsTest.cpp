// Tree, shuffle, circle, movement and text helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/core/SceneUtils.h"
#include "tests/support/TestHarness.h"

namespace Kiv::Utils {
namespace {

using Engine::Testing::TestWorld;
using Engine::Vector3;

TEST(NodeUtils, ClearChildrenAtTheEndOfTheFrameOrAtOnce) {
    TestWorld world;
    auto& parent = world.Create("parent");
    for (int i = 0; i < 3; ++i) world.Create("c", &parent.transform());
    // The children stay counted until the frame ends, so code that clears and refills a parent
    // within one frame sees both sets.
    NodeUtils::ClearChildren(parent);
    EXPECT_EQ(parent.transform().childCount(), 3);
    world.Frame();
    EXPECT_EQ(parent.transform().childCount(), 0);
    for (int i = 0; i < 3; ++i) world.Create("c", &parent.transform());
    NodeUtils::ClearChildrenImmediate(parent.transform());
    EXPECT_EQ(parent.transform().childCount(), 0);
}

struct Item : Engine::Component {};

TEST(NodeUtils, UIElementsAndChildLists) {
    TestWorld world;
    auto& list = world.Create("list");
    list.transform().SetPosition({5, 5, 0});
    // Scale 3 and position 9 are there to be overruled: the new element must get scale 1 and sit
    // on its parent at (5, 5, 0), not at (14, 14, 9).
    Engine::TemplateOf<Item> prefab{{"item", [](Engine::GameObject& g) {
                                         g.AddComponent<Item>();
                                         g.transform().SetLocalScale({3, 3, 3});
                                         g.transform().SetLocalPosition({9, 9, 9});
                                     }}};
    Item& item = NodeUtils::CreateUIElement(prefab, list.transform());
    EXPECT_EQ(item.transform().localScale(), Vector3::one());
    EXPECT_EQ(item.transform().position(), (Vector3{5, 5, 0}));
    // A child without an Item keeps its place as a null entry, so index i of the result is child i
    // of the parent. Callers have to test the entries.
    world.Create("plain", &list.transform());
    auto children = NodeUtils::GetChildren<Item>(list.transform());
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], &item);
    EXPECT_EQ(children[1], nullptr);
}

TEST(ShuffleUtils, KeepsTheElementsAndLeavesTheInputUnchanged) {
    TestWorld world(7);
    std::vector<int> input{1, 2, 3, 4, 5, 6, 7, 8};
    auto shuffled = ShuffleUtils::Shuffle(input);
    EXPECT_EQ(input, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(std::multiset<int>(shuffled.begin(), shuffled.end()), std::multiset<int>(input.begin(), input.end()));
    // Leaving 8 distinct elements in place is one of 40320 possible orders, so a change in how
    // random numbers are drawn could, in rare cases, call for another seed.
    EXPECT_NE(shuffled, input);  // this seed moves something
    EXPECT_TRUE(ShuffleUtils::Shuffle(std::vector<int>{}).empty());
    EXPECT_EQ(ShuffleUtils::Shuffle(std::vector<int>(5, 4)), std::vector<int>(5, 4));
    EXPECT_EQ(ShuffleUtils::ShuffleSlice(input, 3).size(), 3u);
    EXPECT_EQ(ShuffleUtils::ShuffleSlice(input, 30).size(), 8u);
}

TEST(PositionRandomUtils, PointsLieOnTheHorizontalCircle) {
    TestWorld world(3);
    for (int i = 0; i < 50; ++i) {
        Vector3 p = PositionRandomUtils::GetRandomPosInCircle(12.0f);
        EXPECT_NEAR(p.Magnitude(), 12.0f, 1e-3f);
        EXPECT_EQ(p.y, 0.0f);
        float r = PositionRandomUtils::GetRandomPosInCircle(100, 120).Magnitude();
        EXPECT_GE(r, 100 - 1e-3f);
        EXPECT_LE(r, 120 + 1e-3f);
    }
}

TEST(MoveUtils, StepsTowardTheTargetAndSnapsWithinOneStep) {
    TestWorld world(1, 0.1f);
    auto& o = world.Create("ship");
    world.Frame();  // frame time 0.1 s: a step of 1 m at 10 m/s
    // The target lies 5 m away, so a 1 m step goes a fifth of the way, to (0.6, 0, 0.8).
    EXPECT_FALSE(MoveUtils::Move3D(o.transform(), 10, {3, 0, 4}));
    EXPECT_NEAR(o.transform().position().x, 0.6f, 1e-5f);
    EXPECT_NEAR(o.transform().position().z, 0.8f, 1e-5f);
    // 0.1 m is left, less than the 1 m step, so the move lands exactly on the target instead of
    // passing it, and returns true.
    o.transform().SetPosition({2.9f, 0, 4});
    EXPECT_TRUE(MoveUtils::Move3D(o.transform(), 10, {3, 0, 4}));
    EXPECT_EQ(o.transform().position(), (Vector3{3, 0, 4}));
    o.transform().SetPosition({0, 0, 0});
    // At speed 0 the step is 0, and a gap of 1 mm must not count as arrived.
    EXPECT_FALSE(MoveUtils::Move3D(o.transform(), 0, {0.001f, 0, 0}));
}

TEST(NoBreakingSpaceUtils, ReplacesEverySpace) {
    // The literals are split because a hex escape takes in as many hex digits as follow: in
    // "\xA0b" the b would join the escape.
    EXPECT_EQ(NoBreakingSpaceUtils::ReplaceSpace("a b c"), "a\xC2\xA0" "b\xC2\xA0" "c");
    EXPECT_EQ(NoBreakingSpaceUtils::ReplaceSpace("敌人 来了"), "敌人\xC2\xA0来了");
}

}  // namespace
}  // namespace Kiv::Utils
