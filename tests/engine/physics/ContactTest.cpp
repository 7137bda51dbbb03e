#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class ContactTest : public PhysicsTest {
protected:
    // A dynamic unit box centred at `at`.
    GameObject& FallingBox(const char* name, Vector3 at, const char* layer = "Enemy") {
        GameObject& o = Object(name, at, layer);
        o.AddComponent<Rigidbody>();
        o.AddComponent<BoxCollider>();
        return o;
    }
};

TEST_F(ContactTest, CollisionEnterFiresOncePerContactStartWithTheOthersLayer) {
    BoxCollider& ground = Ground();
    auto& groundLog = ground.gameObject().AddComponent<ContactLog>();
    GameObject& box = FallingBox("box", {0, 2.5f, 0});
    auto& boxLog = box.AddComponent<ContactLog>();

    world.Seconds(2.0f);  // lands after about 0.64 s, then rests
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    ASSERT_EQ(groundLog.collisions.size(), 1u);
    const Collision& hit = boxLog.collisions[0];
    EXPECT_EQ(hit.gameObject, &ground.gameObject());
    EXPECT_EQ(hit.gameObject->layer(), Layer("Ground"));
    EXPECT_EQ(hit.collider, &ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.thisCollider, box.GetComponent<Collider>());
    ASSERT_GT(hit.contactCount, 0);
    EXPECT_GT(hit.normal().y, 0.99f);        // from the ground toward the box
    EXPECT_NEAR(hit.point().y, 0.0f, 0.05f);
    EXPECT_GT(hit.relativeVelocity.y, 5.0f);  // the ground comes up at the falling box
    const Collision& seen = groundLog.collisions[0];
    EXPECT_EQ(seen.gameObject->layer(), Layer("Enemy"));
    EXPECT_EQ(seen.rigidbody, box.GetComponent<Rigidbody>());
    EXPECT_LT(seen.normal().y, -0.99f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);

    // Lifted and dropped again: a new contact, a new report.
    box.GetComponent<Rigidbody>()->SetPosition({0, 3, 0});
    world.Seconds(2.0f);
    EXPECT_EQ(boxLog.collisions.size(), 2u);
    EXPECT_EQ(groundLog.collisions.size(), 2u);
}

TEST_F(ContactTest, AChildColliderLandsAtItsOffsetAndBothObjectsHearIt) {
    Ground();
    GameObject& soldier = Object("soldier", {0, 10, 0}, "Enemy");
    Rigidbody& body = soldier.AddComponent<Rigidbody>();
    body.SetFreezeRotation(true);
    auto& soldierLog = soldier.AddComponent<ContactLog>();
    // The only collider hangs 2 m below the body's origin.
    GameObject& feet = Object("feet", {0, 8, 0}, "Parachute", &soldier.transform());
    BoxCollider& feetCollider = feet.AddComponent<BoxCollider>();
    auto& feetLog = feet.AddComponent<ContactLog>();

    world.Seconds(3.0f);
    EXPECT_NEAR(soldier.transform().position().y, 2.5f, 0.03f);
    EXPECT_NEAR(feet.transform().position().y, 0.5f, 0.03f);
    ASSERT_EQ(soldierLog.collisions.size(), 1u);
    ASSERT_EQ(feetLog.collisions.size(), 1u);
    EXPECT_EQ(soldierLog.collisions[0].thisCollider, &feetCollider);
    EXPECT_EQ(soldierLog.collisions[0].gameObject->layer(), Layer("Ground"));
}

TEST_F(ContactTest, TriggersReportEnterOnBothSidesAndDoNotBlock) {
    Ground();
    BoxCollider& zone = Box("zone", {0, 3, 0}, {4, 1, 4});
    zone.SetTrigger(true);
    auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    GameObject& box = FallingBox("box", {0, 6, 0});
    auto& boxLog = box.AddComponent<ContactLog>();

    world.Seconds(3.0f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);  // fell through the trigger onto the ground
    ASSERT_EQ(zoneLog.triggers.size(), 1u);
    EXPECT_EQ(zoneLog.triggers[0], box.GetComponent<Collider>());
    ASSERT_EQ(boxLog.triggers.size(), 1u);
    EXPECT_EQ(boxLog.triggers[0], &zone);
    EXPECT_TRUE(zoneLog.collisions.empty());
    EXPECT_EQ(boxLog.collisions.size(), 1u);  // the ground
}

// Destroys the other side's object at once from inside its report.
struct Crusher : Component {
    int reports = 0;
    void OnCollisionEnter(const Collision& c) override {
        ++reports;
        DestroyImmediate(c.gameObject);
    }
};

// Counts reports into a variable that outlives the component.
struct ReportCounter : Component {
    explicit ReportCounter(int& count) : count(count) {}
    int& count;
    void OnCollisionEnter(const Collision&) override { ++count; }
};

TEST_F(ContactTest, ObjectsDestroyedDuringReportsHearNothingMore) {
    BoxCollider& ground = Ground();
    auto& crusher = ground.gameObject().AddComponent<Crusher>();
    int boxReports = 0;
    FallingBox("a", {-2, 1.5f, 0}).AddComponent<ReportCounter>(boxReports);
    FallingBox("b", {2, 1.5f, 0}).AddComponent<ReportCounter>(boxReports);

    world.Seconds(1.0f);
    // The ground registered first, so it hears each landing first and removes the box before the box hears it.
    EXPECT_EQ(crusher.reports, 2);
    EXPECT_EQ(boxReports, 0);
    EXPECT_TRUE(Physics::CollidersOnLayer(Layer("Enemy")).empty());
    world.Frames(5);
    EXPECT_EQ(crusher.reports, 2);
}

TEST_F(ContactTest, KinematicAndStaticGeometryDoNotReportToEachOther) {
    Ground();
    GameObject& lift = Object("lift", {0, 0.4f, 0});  // overlapping the ground
    lift.AddComponent<Rigidbody>().SetKinematic(true);
    lift.AddComponent<BoxCollider>();
    auto& log = lift.AddComponent<ContactLog>();
    world.Frames(5);
    lift.transform().SetPosition({1, 0.3f, 0});
    world.Frames(5);
    EXPECT_TRUE(log.collisions.empty());
    EXPECT_NEAR(lift.transform().position().y, 0.3f, 1e-6f);  // kinematic: only its Transform moves it
}

}  // namespace
}  // namespace Engine::Testing
