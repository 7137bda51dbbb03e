// Transforms: world and local placement, re-parenting, sibling order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/core/Runtime.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// Checks transforms against placements worked out by hand, and checks that stored world values
// follow every kind of change. The simpler tests compare within a tolerance, while the two long
// ones at the end also use a version counter and bitwise comparison. Those two run tables of steps
// in which each step starts from the state the previous one left, so reordering or removing a step
// changes the expected values after it. They read values before a change on purpose: a stale
// result can only show if something was computed earlier.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Compares the angle between the rotations rather than their components, because q and -q describe
// the same rotation with opposite signs.
void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_LT(Quaternion::Angle(a, b), 0.01f); }

TEST(Transform, WorldPlacementComposesParentRotationAndScale) {
    TestWorld world;
    auto& parent = world.Create("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));  // parent's +z points east (+x)
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = world.Create("child", &parent.transform());
    child.transform().SetLocalPosition({0, 1, 1});
    // The local offset (0, 1, 1) is scaled to (0, 2, 2), turned to (2, 2, 0) because +z becomes
    // +x, then moved by (10, 0, 0) to (12, 2, 0).
    ExpectNear(child.transform().position(), {12, 2, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    // The same steps undone in reverse order: subtracting the position gives (2, 2, 0), turning
    // back gives (0, 2, 2), and halving gives (0, 1, 1).
    ExpectNear(parent.transform().InverseTransformPoint({12, 2, 0}), {0, 1, 1});
    ExpectNear(child.transform().InverseTransformPoint({12, 2, 0}), {0, 0, 0});

    // Changing the parent moves the cached world placement of the child.
    parent.transform().SetPosition({0, 5, 0});
    ExpectNear(child.transform().position(), {2, 7, 0});
    child.transform().SetPosition({0, 0, 0});
    // The world offset from the parent is (0, -5, 0); the parent's scale of 2 halves it, and its
    // turn about y leaves it alone.
    ExpectNear(child.transform().localPosition(), {0, -2.5f, 0});
}

TEST(Transform, ReparentingKeepsTheWorldOrTheLocalPlacement) {
    TestWorld world;
    auto& a = world.Create("a");
    a.transform().SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 90, 0));
    auto& b = world.Create("b");
    b.transform().SetPositionAndRotation({0, 0, 3}, Quaternion::Euler(10, 0, 0));

    // Passing true keeps the world placement, so the local one is recomputed: the offset (-5, 0,
    // 3) seen from a, which is turned by 90 degrees, becomes (-3, 0, -5).
    b.transform().SetParent(&a.transform(), true);
    ExpectNear(b.transform().position(), {0, 0, 3});
    ExpectSameRotation(b.transform().rotation(), Quaternion::Euler(10, 0, 0));
    EXPECT_EQ(&b.transform().root(), &a.transform());

    Vector3 local = b.transform().localPosition();
    // Passing false keeps the local numbers instead. With no parent they now count as world
    // numbers, so b jumps from (0, 0, 3) to (-3, 0, -5).
    b.transform().SetParent(nullptr, false);
    ExpectNear(b.transform().position(), local);
    EXPECT_EQ(a.transform().childCount(), 0);
    EXPECT_EQ(b.scene(), &world.runtime().activeScene());
}

TEST(Transform, RefusesToParentUnderItsOwnDescendant) {
    TestWorld world;
    auto& a = world.Create("a");
    auto& b = world.Create("b", &a.transform());
    // Accepting this would close a loop, a under b under a, in which a walk up the parents never
    // reaches a root.
    EXPECT_THROW(a.transform().SetParent(&b.transform()), std::invalid_argument);
}

TEST(Transform, SiblingOrderAndPathLookup) {
    TestWorld world;
    auto& root = world.Create("root");
    for (const char* n : {"a", "b", "c"}) world.Create(n, &root.transform());
    auto& c = root.transform().GetChild(2);
    // The order goes from a, b, c to c, a, b. The reference c follows the transform and not the
    // slot, so it stays usable after the move.
    c.SetAsFirstSibling();
    EXPECT_EQ(root.transform().GetChild(0).gameObject().name(), "c");
    EXPECT_EQ(c.GetSiblingIndex(), 0);
    root.transform().GetChild(0).SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(root.transform().GetChild(2).gameObject().name(), "c");
    // With c back at the end, index 1 is b, which is why the path below starts with b.
    world.Create("deep", &root.transform().GetChild(1));
    ASSERT_NE(root.transform().Find("b/deep"), nullptr);
    EXPECT_EQ(root.transform().Find("b/none"), nullptr);
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivatesInHierarchy) {
    TestWorld world;
    auto& off = world.Create("off");
    off.SetActive(false);
    auto& o = world.Create("o");
    o.transform().SetParent(&off.transform());
    // The active flag of o itself is never touched: the answer comes from the parent and reverts
    // once o is detached.
    EXPECT_FALSE(o.activeInHierarchy());
    o.transform().SetParent(nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
}

// A write of the placement held leaves the computed world placement alone; any real change (a signed zero, a
// parent's move, a new parent, a scale) reaches the object and everything below it.
TEST(Transform, RewritingTheHeldPlacementKeepsTheWorldAndEveryChangeReachesTheChildren) {
    TestWorld world;
    auto& parent = world.Create("parent");
    parent.transform().SetLocalPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    auto& child = world.Create("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    Transform& c = child.transform();
    const std::uint64_t version = c.worldVersion();
    // Each write repeats the value already held, including the scale, which was never set and is
    // one by default. A single setter that marked the child as changed would alter its version.
    parent.transform().SetLocalPosition({1, 2, 3});
    parent.transform().SetLocalRotation(parent.transform().localRotation());
    parent.transform().SetLocalScale({1, 1, 1});
    c.SetLocalPositionAndRotation(c.localPosition(), c.localRotation());
    EXPECT_EQ(c.worldVersion(), version);
    ExpectNear(c.position(), {2, 2, 3});

    c.SetLocalPosition({-0.0f, 0, 1});  // the same number, other bits: recomputed, same place
    // Since -0.0f == 0.0f is true, a setter that compared with == would have skipped this write
    // and left the version as it was.
    EXPECT_NE(c.worldVersion(), version);
    ExpectNear(c.position(), {2, 2, 3});

    // childWorld is the position expected for the child after the change. childScale is one number
    // because the scales in this table are uniform.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 childWorld;
        float childScale;
    };
    auto& other = world.Create("other");
    other.transform().SetLocalPosition({0, 10, 0});
    // Stays at its parent's origin, so its world position has to equal the child's in every step.
    auto& grandchild = world.Create("grandchild", &c);
    // Traced from the parent at (1, 2, 3), turned so that the child's local z of 1 points along
    // +x: moving it to (5, 2, 3) gives (6, 2, 3), removing the turn gives (5, 2, 4), and doubling
    // the scale gives (5, 2, 5).
    const Step steps[] = {
        {"parent moved", [&] { parent.transform().SetLocalPosition({5, 2, 3}); }, {6, 2, 3}, 1},
        {"parent turned", [&] { parent.transform().SetLocalRotation(Quaternion::identity()); }, {5, 2, 4}, 1},
        {"parent scaled", [&] { parent.transform().SetLocalScale({2, 2, 2}); }, {5, 2, 5}, 2},
        {"parent moved, its children's scale read, then scaled while still moved",
         [&] {
             parent.transform().SetLocalPosition({5, 2, 2});
             // Reads only a scale between the two writes, so the second write comes when part of
             // the placement has been asked for and the rest has not. Both writes must still
             // arrive: z is 2 + 3 * 1 = 5.
             grandchild.transform().lossyScale();
             parent.transform().SetLocalScale({3, 3, 3});
         },
         {5, 2, 5}, 3},
        {"moved to another parent keeping the local placement",
         [&] { c.SetParent(&other.transform(), false); }, {0, 10, 1}, 1},
        {"new parent moved", [&] { other.transform().SetPosition({0, 20, 0}); }, {0, 20, 1}, 1},
        {"new parent scaled", [&] { other.transform().SetLocalScale({0.5f, 0.5f, 0.5f}); }, {0, 20, 0.5f}, 0.5f},
    };
    for (const Step& step : steps) {
        c.position();  // computed (and kept) before the change
        grandchild.transform().lossyScale();
        step.change();
        SCOPED_TRACE(step.what);
        ExpectNear(c.position(), step.childWorld);
        // The child's own world position must map back to its origin, which shows that the inverse
        // follows the change too.
        ExpectNear(c.InverseTransformPoint(step.childWorld), {0, 0, 0});
        ExpectNear(grandchild.transform().lossyScale(), Vector3::one() * step.childScale);
        ExpectNear(grandchild.transform().position(), step.childWorld);
    }
}

// Two identical chains root → mid → leaf take the same changes. One is read through position() and rotation()
// alone (worked out without the world matrix), the other through the matrix first: the answers agree bit for
// bit, and a read on its own never keeps a placement a later change above has made stale.
TEST(Transform, WorldPositionAndRotationReadAloneMatchTheMatrixAndFollowEveryChange) {
    TestWorld world;
    // The pointers do not own the transforms; these belong to objects in the world declared above,
    // which outlives the chains.
    struct Chain {
        Transform* root;
        Transform* mid;
        Transform* leaf;
    };
    auto makeChain = [&](const char* name) {
        Transform& root = world.Create(name).transform();
        Transform& mid = world.Create("mid", &root).transform();
        Transform& leaf = world.Create("leaf", &mid).transform();
        root.SetLocalPositionAndRotation({3, -1, 7}, Quaternion::Euler(10, 35, -20));
        root.SetLocalScale({1.5f, 1.5f, 1.5f});
        // The negative zeros here and in the leaf make sign differences between the two ways of
        // computing visible to the bitwise comparison.
        mid.SetLocalPositionAndRotation({-0.0f, 2, 0.25f}, Quaternion::Euler(0, -70, 5));
        leaf.SetLocalPositionAndRotation({0.5f, -0.0f, 1}, Quaternion::Euler(15, 0, 0));
        return Chain{&root, &mid, &leaf};
    };
    Chain alone = makeChain("alone"), viaMatrix = makeChain("via matrix");
    // Stricter than ==, as 0.0f and -0.0f count as different. Taking the arguments by reference
    // keeps arrays whole, so for a matrix sizeof covers all its elements.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };

    struct Step {
        const char* what;
        std::function<void(Chain&)> read;    // what is read on the lone chain before the change
        std::function<void(Chain&)> change;  // done to both chains
    };
    const Step steps[] = {
        {"leaf position read, root moved", [](Chain& c) { c.leaf->position(); },
         [](Chain& c) { c.root->SetLocalPosition({4, -1, 7}); }},
        {"leaf rotation read, root turned", [](Chain& c) { c.leaf->rotation(); },
         [](Chain& c) { c.root->SetLocalRotation(Quaternion::Euler(0, 80, 0)); }},
        {"mid rotation and leaf position read, root moved twice",
         [](Chain& c) {
             c.mid->rotation();
             c.leaf->position();
         },
         [](Chain& c) {
             c.root->SetLocalPosition({-2, 0, 1});
             // Part of the change, so it runs on both chains: the leaf is brought up to date after
             // the first move, and the second has to make it stale again.
             c.leaf->position();
             c.root->SetLocalPosition({-3, 0, 1});
         }},
        {"leaf rotation read, mid turned, root scaled",
         [](Chain& c) { c.leaf->rotation(); },
         [](Chain& c) {
             c.mid->SetLocalRotation(Quaternion::Euler(30, 0, 0));
             // An uneven scale above a turned mid: here the order of scaling and turning affects
             // the result, so a shortcut that swapped them would differ from the matrix.
             c.root->SetLocalScale({0.5f, 2, 1});
         }},
        {"nothing read, leaf moved to the root", [](Chain&) {},
         [](Chain& c) { c.leaf->SetParent(c.root, false); }},
        {"leaf read, its new parent moved", [](Chain& c) { c.leaf->position(); },
         [](Chain& c) { c.root->SetPosition({0, 9, 0}); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (Chain* c : {&alone, &viaMatrix})  // every read below meets a stale world placement
            c->root->SetLocalPosition(c->root->localPosition() + Vector3{0, 0.5f, 0});
        step.read(alone);
        step.change(alone);
        step.change(viaMatrix);
        for (auto [a, b] : {std::pair{alone.mid, viaMatrix.mid}, std::pair{alone.leaf, viaMatrix.leaf}}) {
            // For each transform of the lone chain, position and rotation are read before its own
            // matrix is requested in the last check. Asking for the matrix earlier would let these
            // reads take their answer from it.
            const Vector3 position = a->position();
            const Quaternion rotation = a->rotation();
            const Matrix4x4& m = b->localToWorldMatrix();
            // The translation is held in m[3][0] to m[3][2].
            const Vector3 fromMatrix{m.m[3][0], m.m[3][1], m.m[3][2]};
            EXPECT_TRUE(same(position, fromMatrix)) << position.x << " " << fromMatrix.x;
            EXPECT_TRUE(same(position, b->position()));
            EXPECT_TRUE(same(rotation, b->rotation()));
            EXPECT_TRUE(same(a->localToWorldMatrix().m, m.m));
        }
    }
}

}  // namespace
}  // namespace Engine::Testing
