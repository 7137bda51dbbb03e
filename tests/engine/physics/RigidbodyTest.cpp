#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class RigidbodyTest : public PhysicsTest {
protected:
    Rigidbody& FreeBall(Vector3 at) {
        GameObject& o = Object("ball", at);
        o.AddComponent<SphereCollider>(0.5f);
        return o.AddComponent<Rigidbody>();
    }
};

TEST_F(RigidbodyTest, OneStepAppliesGravityThenDragBeforeMoving) {
    struct Row {
        float drag, angularDrag;
        bool gravity;
        Vector3 v0, w0;
    };
    const float dt = 0.02f;
    const Row rows[] = {
        {0, 0, false, {10, 0, 0}, {0, 5, 0}},
        {1, 0, false, {10, 0, 0}, {0, 5, 0}},
        {10, 2, false, {0, 0, -4}, {3, 0, 0}},
        {1, 0.05f, true, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        Rigidbody& body = FreeBall({0, 100, 0});
        body.SetDrag(row.drag);
        body.SetAngularDrag(row.angularDrag);
        body.SetUseGravity(row.gravity);
        body.SetVelocity(row.v0);
        body.SetAngularVelocity(row.w0);
        world.Frame();
        Vector3 v = (row.v0 + (row.gravity ? Vector3{0, -9.81f * dt, 0} : Vector3{})) / (1 + row.drag * dt);
        Vector3 w = row.w0 / (1 + row.angularDrag * dt);
        EXPECT_NEAR((body.velocity() - v).Magnitude(), 0, 1e-5f) << "drag " << row.drag;
        EXPECT_NEAR((body.angularVelocity() - w).Magnitude(), 0, 1e-5f) << "angular drag " << row.angularDrag;
        EXPECT_NEAR((body.position() - (Vector3{0, 100, 0} + v * dt)).Magnitude(), 0, 1e-4f);
        DestroyImmediate(&body.gameObject());
    }
}

TEST_F(RigidbodyTest, AngularVelocityIsInRadiansPerSecond) {
    Rigidbody& body = FreeBall({0, 50, 0});
    body.SetUseGravity(false);
    body.SetAngularDrag(0);
    body.SetAngularVelocity({0, Mathf::PI, 0});  // half a turn per second
    world.Seconds(0.5f);
    EXPECT_NEAR(Quaternion::Angle(body.rotation(), Quaternion::Euler(0, 90, 0)), 0, 0.05f);
}

TEST_F(RigidbodyTest, ForcesAndImpulsesChangeVelocityAtTheNextStep) {
    Rigidbody& body = FreeBall({0, 50, 0});
    body.SetUseGravity(false);
    body.SetMass(2);
    body.AddForce({4, 0, 0});                            // 2 m/s² for one step
    body.AddForce({0, 6, 0}, ForceMode::Impulse);        // 3 m/s
    body.AddForce({0, 0, 1}, ForceMode::VelocityChange);  // 1 m/s
    EXPECT_EQ(body.velocity(), Vector3{});
    world.Frame();
    EXPECT_NEAR((body.velocity() - Vector3{0.04f, 3, 1}).Magnitude(), 0, 1e-5f);
    world.Frame();  // forces last one step only
    EXPECT_NEAR((body.velocity() - Vector3{0.04f, 3, 1}).Magnitude(), 0, 1e-5f);
}

TEST_F(RigidbodyTest, ABoxDroppedOnATriangleMeshComesToRestOnIt) {
    // A slope the friction holds a box on, and a flat mesh hit at about 48 m/s (a metre per step: the
    // box would pass through the thin surface without the sweep that stops fast bodies).
    struct Row {
        float slopeDegrees, height, seconds;
    };
    for (Row row : {Row{15, 3, 4}, Row{0, 120, 7}}) {
        const float slope = row.slopeDegrees * Mathf::Deg2Rad;
        auto surfaceY = [&](float z) { return std::tan(slope) * z; };
        std::vector<Vector3> v{{-20, surfaceY(-20), -20}, {20, surfaceY(-20), -20}, {20, surfaceY(20), 20},
                               {-20, surfaceY(20), 20}};
        GameObject& hill = Object("hill", {0, 0, 0}, "Ground");
        hill.AddComponent<MeshCollider>(v, std::vector<int>{0, 3, 2, 0, 2, 1});
        GameObject& box = Object("box", {0, row.height, 2});
        box.AddComponent<BoxCollider>();
        Rigidbody& body = box.AddComponent<Rigidbody>();
        world.Seconds(row.seconds);
        Vector3 p = box.transform().position();
        // Resting on a face: the centre lies half the box's size above the surface, along its normal.
        float clearance = (p.y - surfaceY(p.z)) * std::cos(slope);
        EXPECT_NEAR(clearance, 0.5f, 0.04f) << "slope " << row.slopeDegrees;
        EXPECT_LT(body.velocity().Magnitude(), 0.05f) << "slope " << row.slopeDegrees;
        EXPECT_LT((Vector3{p.x, 0, p.z - 2}).Magnitude(), 2.5f) << "slope " << row.slopeDegrees;  // may tip over once
        DestroyImmediate(&box);
        DestroyImmediate(&hill);
    }
}

// A box flying down at 100 m/s (two metres a step, so that one step has it 0.2 m above the surface and the next
// wholly below) meets a thin surface that appears under it only the frame before: a triangle mesh created there, or a thin kinematic slab moved there from far off. The fast-body stop
// must see the surface from its very first step.
TEST_F(RigidbodyTest, AFastBodyStopsOnASurfacePutUnderItTheFrameBefore) {
    GameObject& slab = Object("slab", {40, 0, 0}, "Ground");
    slab.AddComponent<Rigidbody>().SetKinematic(true);
    slab.AddComponent<BoxCollider>(Vector3{20, 0.05f, 20});
    for (const bool mesh : {true, false}) {
        GameObject& box = Object("box", {0, 20.7f, 0});
        box.AddComponent<BoxCollider>();
        Rigidbody& body = box.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity({0, -100, 0});
        world.Frames(8);  // 4.7 m above y = 0
        ASSERT_GT(box.transform().position().y, 4.5f);
        GameObject* floor = nullptr;
        if (mesh) {
            floor = &Object("floor", {0, 0, 0}, "Ground");
            floor->AddComponent<MeshCollider>(std::vector<Vector3>{{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}},
                                              std::vector<int>{0, 3, 2, 0, 2, 1});
        } else {
            slab.transform().SetPosition({0, -0.025f, 0});
        }
        world.Seconds(0.5f);
        EXPECT_GT(box.transform().position().y, 0.3f) << (mesh ? "mesh" : "kinematic slab");
        EXPECT_LT(box.transform().position().y, 3.0f) << (mesh ? "mesh" : "kinematic slab");
        DestroyImmediate(&box);
        if (floor) DestroyImmediate(floor);
        slab.transform().SetPosition({40, 0, 0});
        world.Frame();
    }
}

TEST_F(RigidbodyTest, BodiesTouchingATriangleMeshAtOnePointOrLandingOnAnEdgeSettleAndSleep) {
    // An upright capsule with its rotation frozen (as a soldier stands) and a ball rest on one contact point for
    // as long as they lie there; a box dropped on its edge meets the mesh at one point first and must still
    // settle on a face. Each comes to rest at its half height above the surface and falls asleep.
    struct Row {
        const char* shape;
        float restHeight;
    };
    for (Row row : {Row{"capsule", 1.0f}, Row{"ball", 0.5f}, Row{"box", 0.5f}}) {
        std::vector<Vector3> v{{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
        GameObject& ground = Object("ground", {0, 0, 0}, "Ground");
        ground.AddComponent<MeshCollider>(v, std::vector<int>{0, 3, 2, 0, 2, 1});
        GameObject& o = Object(row.shape, {0.3f, 3, -0.7f});
        const std::string shape = row.shape;
        if (shape == "capsule") o.AddComponent<CapsuleCollider>(0.4f, 2.0f);
        if (shape == "ball") o.AddComponent<SphereCollider>(0.5f);
        if (shape == "box") {
            o.AddComponent<BoxCollider>();
            o.transform().SetRotation(Quaternion::Euler(0, 20, 35));
        }
        Rigidbody& body = o.AddComponent<Rigidbody>();
        body.SetFreezeRotation(shape == "capsule");
        world.Seconds(6);
        const Vector3 p = o.transform().position();
        EXPECT_NEAR(p.y, row.restHeight, 0.04f) << row.shape;
        EXPECT_LT(body.velocity().Magnitude(), 0.05f) << row.shape;
        EXPECT_TRUE(body.IsSleeping()) << row.shape;
        DestroyImmediate(&o);
        DestroyImmediate(&ground);
    }
}

TEST_F(RigidbodyTest, SettingTheTransformOrPositionTeleportsTheBody) {
    Rigidbody& body = FreeBall({0, 50, 0});
    body.SetUseGravity(false);
    body.SetVelocity({1, 0, 0});
    body.SetPosition({0, 0, 20});  // at once, queries included
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, &body);

    body.transform().SetPosition({5, 5, 5});  // takes effect at the next step, keeping the velocity
    world.Frame();
    EXPECT_NEAR((body.position() - Vector3{5.02f, 5, 5}).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR((body.velocity() - Vector3{1, 0, 0}).Magnitude(), 0, 1e-5f);
}

// A body on a child object is placed from its world pose, which changes when only an ancestor moves or turns: a
// bar 6 m long along its own x sits at its parent's origin, so only a turn changes where it is.
TEST_F(RigidbodyTest, ABodyOnAChildObjectFollowsItsParentAlone) {
    GameObject& carrier = Object("carrier", {0, 0, 0});
    GameObject& bar = Object("bar", {0, 0, 0}, "Default", &carrier.transform());
    bar.AddComponent<Rigidbody>().SetKinematic(true);
    bar.AddComponent<BoxCollider>(Vector3{6, 1, 1});
    const auto barOnRay = [](Vector3 from, Vector3 direction) {
        auto hit = Physics::Raycast(from, direction, 20);
        return hit && hit->rigidbody;
    };
    world.Frame();
    ASSERT_TRUE(barOnRay({-10, 0, 0}, {1, 0, 0}));
    ASSERT_FALSE(barOnRay({-10, 0, 2.5f}, {1, 0, 0}));
    carrier.transform().SetRotation(Quaternion::Euler({0, 90, 0}));  // the bar now lies along z
    world.Frame();
    EXPECT_TRUE(barOnRay({-10, 0, 2.5f}, {1, 0, 0})) << "turned with its parent";
    EXPECT_FALSE(barOnRay({2.5f, 0, -10}, {0, 0, 1})) << "turned with its parent";
    carrier.transform().SetPosition({0, 0, 10});
    world.Frame();
    EXPECT_TRUE(barOnRay({-10, 0, 12.5f}, {1, 0, 0})) << "moved with its parent";
    EXPECT_FALSE(barOnRay({-10, 0, 2.5f}, {1, 0, 0})) << "moved with its parent";
    world.Frame();  // and stays there while nothing moves
    EXPECT_TRUE(barOnRay({-10, 0, 12.5f}, {1, 0, 0}));
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    Ground();
    GameObject& pusher = Object("pusher", {-3, 1, 0});
    Rigidbody& kinematic = pusher.AddComponent<Rigidbody>();
    kinematic.SetKinematic(true);
    pusher.AddComponent<BoxCollider>(Vector3{1, 2, 2});
    GameObject& crate = Object("crate", {0, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    world.Seconds(0.5f);
    for (int i = 0; i < 100; ++i) {  // 2 m/s toward +x for 2 s
        pusher.transform().Translate({0.04f, 0, 0});
        world.Frame();
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    EXPECT_GT(crate.transform().position().x, 1.9f);  // pushed ahead of the pusher's front face at x = 1.5
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.1f);
}

TEST_F(RigidbodyTest, ABodyWithoutCollidersFallsAndTouchesNothing) {
    Ground();
    GameObject& o = Object("ghost", {0, 1, 0});
    Rigidbody& body = o.AddComponent<Rigidbody>();
    world.Seconds(1.0f);
    EXPECT_LT(o.transform().position().y, -2.0f);
    EXPECT_LT(body.velocity().y, -9.0f);
}

TEST_F(RigidbodyTest, DisabledBodiesKeepTheirVelocity) {
    Rigidbody& body = FreeBall({0, 50, 0});
    body.SetUseGravity(false);
    body.SetVelocity({0, 0, 3});
    world.Frame();
    body.gameObject().SetActive(false);
    EXPECT_EQ(body.velocity(), (Vector3{0, 0, 3}));
    world.Frame();
    body.gameObject().SetActive(true);
    world.Frame();
    EXPECT_NEAR(body.position().z, 0.12f, 1e-4f);  // two steps moved, one step paused
}

// A kinematic body's velocity is what its Transform's motion made it in the last step: the walking speed while it
// walks, zero from the first step it stands, and a velocity the game sets does not stay. Standing, it still holds
// up a dynamic body dropped onto it.
TEST_F(RigidbodyTest, AKinematicBodyThatStopsReadsStillAndStillHoldsABodyDroppedOnIt) {
    GameObject& deck = Object("deck", {0, -0.5f, 0});
    Rigidbody& kinematic = deck.AddComponent<Rigidbody>();
    kinematic.SetKinematic(true);
    deck.AddComponent<BoxCollider>(Vector3{6, 1, 6});
    world.Frame();
    for (int i = 0; i < 10; ++i) {  // 2 m/s toward +x
        deck.transform().Translate({0.04f, 0, 0});
        world.Frame();
        EXPECT_NEAR((kinematic.velocity() - Vector3{2, 0, 0}).Magnitude(), 0, 1e-3f) << "moving step " << i;
    }
    for (int i = 0; i < 3; ++i) {
        world.Frame();
        EXPECT_NEAR(kinematic.velocity().Magnitude(), 0, 1e-4f) << "still step " << i;
    }
    kinematic.SetVelocity({5, 0, 0});
    world.Frame();
    EXPECT_NEAR(kinematic.velocity().Magnitude(), 0, 1e-4f);

    GameObject& crate = Object("crate", {0.4f, 3, 0});
    crate.AddComponent<BoxCollider>();
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    world.Seconds(4.0f);
    EXPECT_NEAR(body.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body.position().x, 0.4f, 0.01f);
    EXPECT_LT(body.velocity().Magnitude(), 0.01f);
    EXPECT_NEAR(deck.transform().position().x, 0.4f, 1e-4f);
}

// Read late, a kinematic body's velocity is still the motion of its last step: after steps nobody read, and after
// the game moved it again since (that move shows from the next step on).
TEST_F(RigidbodyTest, AKinematicBodyReadLateReadsTheMotionOfItsLastStep) {
    GameObject& o = Object("turret", {0, 5, 0});
    Rigidbody& kinematic = o.AddComponent<Rigidbody>();
    kinematic.SetKinematic(true);
    o.AddComponent<BoxCollider>();
    world.Frame();
    for (int i = 1; i <= 5; ++i) {  // 1 m/s toward +z, turning 2 rad/s about the vertical, unread
        const float degrees = 2.0f * 0.02f * static_cast<float>(i) * Mathf::Rad2Deg;
        o.transform().SetPositionAndRotation({0, 5, 0.02f * static_cast<float>(i)},
                                             Quaternion::AngleAxis(degrees, Vector3::up()));
        world.Frame();
    }
    o.transform().Translate({3, 0, 0});
    EXPECT_NEAR((kinematic.velocity() - Vector3{0, 0, 1}).Magnitude(), 0, 1e-3f);
    EXPECT_NEAR(std::fabs(kinematic.angularVelocity().y), 2.0f, 0.01f);
    EXPECT_NEAR(kinematic.angularVelocity().Magnitude(), 2.0f, 0.01f);
    world.Frame();
    EXPECT_NEAR((kinematic.velocity() - Vector3{150, 0, 0}).Magnitude(), 0, 1e-2f);
    EXPECT_NEAR(kinematic.angularVelocity().Magnitude(), 0, 1e-4f);
    world.Frame();
    world.Frame();
    EXPECT_NEAR(kinematic.velocity().Magnitude(), 0, 1e-4f);
}

// The contact solver takes a kinematic body's velocity from its motion even when no game code reads it: a crate
// on a deck that slides under it is carried along by friction instead of staying where it was.
TEST_F(RigidbodyTest, ACrateRidesAKinematicDeckThatSlidesUnderIt) {
    GameObject& deck = Object("deck", {0, -0.5f, 0});
    deck.AddComponent<Rigidbody>().SetKinematic(true);
    deck.AddComponent<BoxCollider>(Vector3{12, 1, 12});
    GameObject& crate = Object("crate", {0, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    world.Seconds(0.5f);
    for (int i = 0; i < 100; ++i) {  // 1 m/s toward +x for 2 s
        deck.transform().Translate({0.02f, 0, 0});
        world.Frame();
    }
    EXPECT_GT(crate.transform().position().x, 1.7f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

// Bodies resting on one another sleep and wake together, apart from bodies resting elsewhere, with static and
// kinematic objects made between them.
TEST_F(RigidbodyTest, BodiesRestingOnOneAnotherSleepAndWakeTogetherApartFromOthers) {
    Box("slab A", {-5, -0.5f, 0}, {4, 1, 4});
    GameObject& bottom = Object("bottom", {-5, 0.5f, 0});
    bottom.AddComponent<BoxCollider>();
    Rigidbody& bottomBody = bottom.AddComponent<Rigidbody>();
    GameObject& post = Object("post", {0, 5, 0});
    post.AddComponent<Rigidbody>().SetKinematic(true);
    post.AddComponent<BoxCollider>();
    Box("slab B", {5, -0.5f, 0}, {4, 1, 4});
    GameObject& top = Object("top", {-5, 1.5f, 0});
    top.AddComponent<BoxCollider>();
    Rigidbody& topBody = top.AddComponent<Rigidbody>();
    GameObject& lone = Object("lone", {5, 0.5f, 0});
    lone.AddComponent<BoxCollider>();
    Rigidbody& loneBody = lone.AddComponent<Rigidbody>();
    world.Seconds(3.0f);
    ASSERT_TRUE(bottomBody.IsSleeping() && topBody.IsSleeping() && loneBody.IsSleeping());

    loneBody.AddForce({0, 0, 1}, ForceMode::VelocityChange);
    world.Frame();
    EXPECT_FALSE(loneBody.IsSleeping());
    EXPECT_TRUE(bottomBody.IsSleeping());
    EXPECT_TRUE(topBody.IsSleeping());

    topBody.AddForce({0.5f, 0, 0}, ForceMode::VelocityChange);
    world.Frame();
    EXPECT_FALSE(topBody.IsSleeping());
    EXPECT_FALSE(bottomBody.IsSleeping());  // woken through the contact it rests in
    EXPECT_NEAR(bottom.transform().position().y, 0.5f, 0.03f);
}

// The poses a renderer draws between: the object's pose before the last step (a teleport by the game
// included) and after it; equal once the body rests.
TEST_F(RigidbodyTest, KeepsTheObjectsPoseBeforeAndAfterTheLastStep) {
    Ground();
    GameObject& crate = Object("crate", {0, 3, 0});
    crate.AddComponent<BoxCollider>();
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    world.Frame();
    EXPECT_EQ(body.stepPoses().fromPosition, (Vector3{0, 3, 0}));
    EXPECT_EQ(body.stepPoses().toPosition, body.transform().position());
    EXPECT_LT(body.stepPoses().toPosition.y, 3.0f);
    const Vector3 before = body.transform().position();
    world.Frame();
    EXPECT_EQ(body.stepPoses().fromPosition, before);
    body.transform().SetPosition({4, 3, 0});  // the game moves it between steps
    world.Frame();
    EXPECT_EQ(body.stepPoses().fromPosition, (Vector3{4, 3, 0}));
    world.Seconds(8);  // fallen and asleep
    ASSERT_TRUE(body.IsSleeping());
    world.Frame();
    EXPECT_EQ(body.stepPoses().fromPosition, body.stepPoses().toPosition);
    EXPECT_EQ(body.stepPoses().toPosition, body.transform().position());
}

}  // namespace
}  // namespace Engine::Testing
