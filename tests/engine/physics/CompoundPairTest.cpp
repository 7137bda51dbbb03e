// Bodies of several colliders against each other and against ground of every kind: the part that touches is
// the one named, on both sides, and the pair keeps working while the parts move, go and change.
#include <algorithm>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class CompoundPairTest : public PhysicsTest {
protected:
    // A body of two boxes side by side on child objects: left at x −1, right at x +1, each 1 m.
    struct Pair {
        GameObject* root;
        BoxCollider* left;
        BoxCollider* right;
    };
    Pair TwoBoxes(const char* name, Vector3 position, const char* layer) {
        GameObject& root = Object(name, position, layer);
        GameObject& l = Object("left", position + Vector3{-1, 0, 0}, layer, &root.transform());
        GameObject& r = Object("right", position + Vector3{1, 0, 0}, layer, &root.transform());
        return {&root, &l.AddComponent<BoxCollider>(), &r.AddComponent<BoxCollider>()};
    }
};

TEST_F(CompoundPairTest, TheTouchingPartsAreNamedOnBothSidesWhateverTheGround) {
    // A two-box body is dropped with its right box over the ground (x 1.5 .. 2.5 in every case: for a body of
    // two boxes, its left one), so only those two parts meet; it comes to rest on them and both bodies hear the same two colliders.
    const std::vector<std::string> grounds{"mesh", "static box", "body", "kinematic body"};
    for (const std::string& kind : grounds) {
        SCOPED_TRACE(kind);
        std::vector<GameObject*> made;
        Collider* groundPart = nullptr;
        GameObject* groundObject = nullptr;
        if (kind == "mesh") {
            std::vector<Vector3> v{{1.5f, 0, -0.5f}, {2.5f, 0, -0.5f}, {2.5f, 0, 0.5f}, {1.5f, 0, 0.5f}};
            groundObject = &Object("ground", {0, 0, 0}, "Ground");
            groundPart = &groundObject->AddComponent<MeshCollider>(v, std::vector<int>{0, 3, 2, 0, 2, 1});
            made.push_back(groundObject);
        } else if (kind == "static box") {
            groundPart = &Box("ground", {2, -0.5f, 0}, {1, 1, 1}, "Ground");
            groundObject = &groundPart->gameObject();
            made.push_back(groundObject);
        } else {
            // A body of two boxes held up (kinematic, or dynamic without gravity and frozen in place by its mass
            // being far larger) whose left box is under the falling body's right box.
            Pair base = TwoBoxes("base", {3, -0.5f, 0}, "Ground");
            Rigidbody& body = base.root->AddComponent<Rigidbody>();
            body.SetUseGravity(false);
            body.SetFreezeRotation(true);
            if (kind == "kinematic body") body.SetKinematic(true);
            else body.SetMass(1e6f);
            groundPart = base.left;
            groundObject = base.root;
            made.push_back(base.root);
        }
        auto& groundLog = groundObject->AddComponent<ContactLog>();

        Pair falling = TwoBoxes("falling", {1, 2, 0}, "Enemy");
        falling.root->AddComponent<Rigidbody>().SetFreezeRotation(true);
        auto& fallingLog = falling.root->AddComponent<ContactLog>();
        made.push_back(falling.root);

        world.Seconds(2.0f);
        EXPECT_NEAR(falling.root->transform().position().y, 0.5f, 0.03f);
        ASSERT_EQ(fallingLog.collisions.size(), 1u);
        EXPECT_EQ(fallingLog.collisions[0].thisCollider, falling.right);
        EXPECT_EQ(fallingLog.collisions[0].collider, groundPart);
        EXPECT_GT(fallingLog.collisions[0].normal().y, 0.99f);  // toward the receiver: up
        ASSERT_EQ(groundLog.collisions.size(), 1u);
        EXPECT_EQ(groundLog.collisions[0].thisCollider, groundPart);
        EXPECT_EQ(groundLog.collisions[0].collider, falling.right);
        EXPECT_LT(groundLog.collisions[0].normal().y, -0.99f);
        for (GameObject* o : made) DestroyImmediate(o);
        world.Frame();
    }
}

TEST_F(CompoundPairTest, PartsThatMoveGoAndChangeWhileTouchingKeepTheBodyWhereItBelongs) {
    Ground();
    Pair base = TwoBoxes("base", {0, 0.5f, 0}, "Ground");
    Rigidbody& baseBody = base.root->AddComponent<Rigidbody>();
    baseBody.SetKinematic(true);
    Pair top = TwoBoxes("top", {0, 1.5f, 0}, "Enemy");
    Rigidbody& topBody = top.root->AddComponent<Rigidbody>();
    topBody.SetFreezeRotation(true);
    world.Seconds(1.0f);
    ASSERT_NEAR(top.root->transform().position().y, 1.5f, 0.03f);

    // The base's parts slide along z under the top every step (animated in place): it stays on them.
    for (int step = 1; step <= 20; ++step) {
        const float z = 0.02f * static_cast<float>(step);
        base.left->transform().SetLocalPosition({-1, 0, z});
        base.right->transform().SetLocalPosition({1, 0, z});
        world.Frame();
    }
    EXPECT_NEAR(top.root->transform().position().y, 1.5f, 0.03f);

    // The base's right box grows to twice its height from the ground up, its shape built anew every step: it
    // lifts the top off the left box, which the top no longer touches.
    for (int step = 1; step <= 50; ++step) {
        const float grown = 1.0f + 0.02f * static_cast<float>(step);
        base.right->transform().SetLocalScale({1, grown, 1});
        base.right->transform().SetLocalPosition({1, 0.5f * (grown - 1.0f), 0.4f});
        world.Frame();
    }
    world.Seconds(0.5f);
    EXPECT_NEAR(top.root->transform().position().y, 2.5f, 0.05f);

    // Both of the base's boxes go: the top falls to the ground.
    base.right->SetEnabled(false);
    base.left->SetEnabled(false);
    world.Seconds(1.5f);
    EXPECT_NEAR(top.root->transform().position().y, 0.5f, 0.03f);
}

TEST_F(CompoundPairTest, ABodyLandingOnAMeshMeetsItAtSeveralPointsAndStaysOnItSliding) {
    // A mesh floor 200 m square. A two-box body lands flat on it: its first contact holds several points at once,
    // so it settles flat. Then it slides off at 20 m/s (its points left behind every step, the contact going on)
    // until friction stops it, flat and on the floor all the way.
    std::vector<Vector3> v{{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
    Object("floor", {0, 0, 0}, "Ground").AddComponent<MeshCollider>(v, std::vector<int>{0, 3, 2, 0, 2, 1});
    // Away from the floor's inner edge (the diagonal x = z), which a sliding box would trip over.
    Pair body = TwoBoxes("body", {0, 0.52f, -50}, "Enemy");
    Rigidbody& rb = body.root->AddComponent<Rigidbody>();
    auto& log = body.root->AddComponent<ContactLog>();
    for (int step = 0; step < 10 && log.collisions.empty(); ++step) world.Frame();
    ASSERT_EQ(log.collisions.size(), 2u);  // both boxes at once
    for (const Collision& c : log.collisions) EXPECT_GE(c.contactCount, 2);
    world.Seconds(0.5f);

    rb.SetVelocity({20, 0, 0});
    float lowest = 1, highest = 0, leastUp = 1;
    for (int step = 0; step < 250; ++step) {
        world.Frame();
        const Transform& t = body.root->transform();
        lowest = std::min(lowest, t.position().y);
        highest = std::max(highest, t.position().y);
        leastUp = std::min(leastUp, (t.rotation() * Vector3{0, 1, 0}).y);
    }
    EXPECT_GT(body.root->transform().position().x, 25.0f);
    EXPECT_LT(rb.velocity().Magnitude(), 0.1f);
    EXPECT_GT(lowest, 0.47f);
    EXPECT_LT(highest, 0.53f);
    EXPECT_GT(leastUp, 0.999f);
}

}  // namespace
}  // namespace Engine::Testing
