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

// A kinematic body's velocity in a report is its motion before the step, though nothing read it before.
TEST_F(ContactTest, AReportOnAKinematicBodysPushCarriesItsMotion) {
    GameObject& pusher = Object("pusher", {-2, 5, 0});
    pusher.AddComponent<Rigidbody>().SetKinematic(true);
    pusher.AddComponent<BoxCollider>();
    GameObject& box = FallingBox("box", {0, 5, 0}, "Default");
    box.GetComponent<Rigidbody>()->SetUseGravity(false);
    auto& boxLog = box.AddComponent<ContactLog>();
    for (int i = 0; i < 30 && boxLog.collisions.empty(); ++i) {  // 3 m/s toward +x
        pusher.transform().Translate({0.06f, 0, 0});
        world.Frame();
    }
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    EXPECT_EQ(boxLog.collisions[0].gameObject, &pusher);
    EXPECT_NEAR((boxLog.collisions[0].relativeVelocity - Vector3{3, 0, 0}).Magnitude(), 0, 1e-3f);
}

// Static shelves on "Enemy" (tops at 3.1 m) over the ground, with "Enemy" set to ignore "Enemy": what lands on
// a shelf or passes through depends on each collider's layer, for a body of one collider, for the parts of a
// compound, and for a body whose layer changes while it rests on its shelf.
TEST_F(ContactTest, LayersThatIgnoreEachOtherPassThroughWhileOthersStillMeet) {
    struct Case {
        const char* what;
        const char* lowLayer;    // the body's collider at its origin
        const char* highLayer;   // a second collider 2 m above it, or none
        const char* laterLayer;  // the body's object moved to this layer once it rests, or none
        float restingY;          // where the body's origin comes to rest
        GameObject* body = nullptr;
    };
    Case cases[] = {{"an ignored body", "Enemy", nullptr, nullptr, 0.5f},
                    {"another layer", "Default", nullptr, nullptr, 3.6f},
                    {"an ignored lower part", "Enemy", "Default", nullptr, 1.6f},
                    {"moved to an ignored layer", "Default", nullptr, "Enemy", 0.5f}};
    Layers::IgnoreCollision(Layer("Enemy"), Layer("Enemy"));
    Ground();
    float x = -15;
    for (Case& c : cases) {
        Box("shelf", {x, 3, 0}, {4, 0.2f, 4}, "Enemy");
        c.body = &Object(c.what, {x, 6, 0}, c.lowLayer);
        c.body->AddComponent<Rigidbody>().SetFreezeRotation(true);
        c.body->AddComponent<BoxCollider>();
        if (c.highLayer) Object("high", {x, 8, 0}, c.highLayer, &c.body->transform()).AddComponent<BoxCollider>();
        x += 10;
    }
    world.Seconds(3.0f);  // long enough for a resting body to fall asleep
    for (Case& c : cases) {
        if (!c.laterLayer) continue;
        EXPECT_NEAR(c.body->transform().position().y, 3.6f, 0.05f) << c.what << ": rests on its shelf first";
        c.body->SetLayer(Layer(c.laterLayer));
    }
    world.Seconds(2.0f);
    for (const Case& c : cases) EXPECT_NEAR(c.body->transform().position().y, c.restingY, 0.05f) << c.what;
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

// Bodies of one collider each: whatever form the simulation gives them, every report and hit names that collider
// and its body, against a kinematic body, a static trigger and a ray.
TEST_F(ContactTest, OneColliderBodiesNameTheirColliderInContactsTriggersAndHits) {
    GameObject& deck = Object("deck", {0, -0.5f, 0}, "Ground");
    Rigidbody& deckBody = deck.AddComponent<Rigidbody>();
    deckBody.SetKinematic(true);
    BoxCollider& deckCollider = deck.AddComponent<BoxCollider>(Vector3{10, 1, 10});
    auto& deckLog = deck.AddComponent<ContactLog>();
    BoxCollider& zone = Box("zone", {0, 3, 0}, {4, 1, 4});
    zone.SetTrigger(true);
    GameObject& ball = Object("ball", {0, 6, 0}, "Enemy");
    SphereCollider& ballCollider = ball.AddComponent<SphereCollider>(0.5f);
    Rigidbody& ballBody = ball.AddComponent<Rigidbody>();
    auto& ballLog = ball.AddComponent<ContactLog>();

    world.Seconds(3.0f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    ASSERT_EQ(ballLog.triggers.size(), 1u);
    EXPECT_EQ(ballLog.triggers[0], &zone);
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    EXPECT_EQ(ballLog.collisions[0].collider, &deckCollider);
    EXPECT_EQ(ballLog.collisions[0].rigidbody, &deckBody);
    EXPECT_EQ(ballLog.collisions[0].thisCollider, &ballCollider);
    ASSERT_EQ(deckLog.collisions.size(), 1u);
    EXPECT_EQ(deckLog.collisions[0].collider, &ballCollider);
    EXPECT_EQ(deckLog.collisions[0].rigidbody, &ballBody);
    EXPECT_EQ(deckLog.collisions[0].thisCollider, &deckCollider);
    auto hit = Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Layers::GetMask({"Enemy"}), QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &ballCollider);
    EXPECT_EQ(hit->rigidbody, &ballBody);
}

// Two long craft flying nose to tail: the rear one's broadphase box reaches far ahead into the front one's for a
// second without a report; it speeds up and rams it (one report each), falls back, and rams it again (one more).
TEST_F(ContactTest, LongCraftFlyingNoseToTailReportOnlyWhenTheyMeet) {
    auto craft = [&](const char* name, float x) -> Rigidbody& {
        GameObject& o = Object(name, {x, 50, 0}, "Enemy");
        Rigidbody& body = o.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetFreezeRotation(true);
        o.AddComponent<BoxCollider>(Vector3{30, 4, 4});
        o.AddComponent<BoxCollider>(Vector3{4, 1, 30}, Vector3{0, 1, 0});  // the wings
        o.AddComponent<ContactLog>();
        return body;
    };
    Rigidbody& front = craft("front", 40);
    Rigidbody& rear = craft("rear", 0);
    auto reports = [](Rigidbody& body) { return body.GetComponent<ContactLog>()->collisions.size(); };
    front.SetVelocity({40, 0, 0});
    rear.SetVelocity({40, 0, 0});
    world.Seconds(1.0f);  // 10 m apart, boxes stretched 15 m ahead
    EXPECT_EQ(reports(front), 0u);
    EXPECT_EQ(reports(rear), 0u);

    for (int ram = 1; ram <= 2; ++ram) {
        front.SetVelocity({40, 0, 0});
        rear.SetVelocity({55, 0, 0});
        for (int i = 0; i < 100 && reports(rear) < static_cast<std::size_t>(ram); ++i) world.Frame();
        EXPECT_EQ(reports(front), static_cast<std::size_t>(ram));
        EXPECT_EQ(reports(rear), static_cast<std::size_t>(ram));
        EXPECT_EQ(front.GetComponent<ContactLog>()->collisions.back().rigidbody, &rear);
        front.SetVelocity({40, 0, 0});
        rear.SetVelocity({30, 0, 0});
        world.Seconds(0.5f);  // falls 5 m behind
        EXPECT_EQ(reports(rear), static_cast<std::size_t>(ram));
    }
}

// A body asleep on the ground wakes when another lands on it and hears the landing.
TEST_F(ContactTest, ASleepingBodyWakesWhenAnotherLandsOnIt) {
    Ground();
    GameObject& crate = FallingBox("crate", {0, 0.5f, 0});
    auto& crateLog = crate.AddComponent<ContactLog>();
    Rigidbody& crateBody = *crate.GetComponent<Rigidbody>();
    world.Seconds(3.0f);
    ASSERT_TRUE(crateBody.IsSleeping());
    const std::size_t before = crateLog.collisions.size();
    GameObject& ball = Object("ball", {0.2f, 4, 0}, "Enemy");
    ball.AddComponent<SphereCollider>(0.5f);
    ball.AddComponent<Rigidbody>();
    for (int i = 0; i < 100 && crateLog.collisions.size() == before; ++i) world.Frame();
    ASSERT_EQ(crateLog.collisions.size(), before + 1);
    EXPECT_EQ(crateLog.collisions.back().gameObject, &ball);
    EXPECT_FALSE(crateBody.IsSleeping());
    world.Seconds(3.0f);
    EXPECT_GT(ball.transform().position().y, 1.2f);  // on the crate, not through it
}

}  // namespace
}  // namespace Engine::Testing
