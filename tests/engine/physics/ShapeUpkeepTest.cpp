// Shapes kept up to date without rebuilding them every step: large meshes that follow their scale and their
// latest triangles, and a body's child colliders, which are only looked at again once something moved.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class ShapeUpkeepTest : public PhysicsTest {};

// A flat grid of `cells` × `cells` quads of 1 m at height `height`, fronts facing up.
MeshCollider& Floor(GameObject& object, int cells, float height) {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) vertices.push_back({i - cells / 2.0f, height, j - cells / 2.0f});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, d, a, d, b});
        }
    return object.AddComponent<MeshCollider>(std::move(vertices), std::move(indices));
}

std::optional<float> HeightBelow(Vector3 from) {
    auto hit = Physics::Raycast(from, Vector3::down(), 100);
    return hit ? std::optional<float>(hit->point.y) : std::nullopt;
}

TEST_F(ShapeUpkeepTest, LargeMeshesCollideWhereTheirScaleAndLatestMeshPutThem) {
    struct Row {
        const char* name;
        Vector3 scale;
        float expectedHeight;
    };
    for (Row row : {Row{"unit", Vector3::one(), 2}, Row{"scaled", {1, 3, 1}, 6}}) {
        GameObject& object = Object(row.name, {0, 0, 0});
        object.transform().SetLocalScale(row.scale);
        Floor(object, 40, 2);
        EXPECT_NEAR(HeightBelow({0.3f, 50, 0.3f}).value_or(-1), row.expectedHeight, 1e-4f) << row.name;
        DestroyImmediate(&object);
        world.Frame();
    }

    GameObject& object = Object("replaced", {0, 0, 0});
    MeshCollider& floor = Floor(object, 40, 2);
    EXPECT_NEAR(HeightBelow({0.3f, 50, 0.3f}).value_or(-1), 2, 1e-4f);
    std::vector<Vector3> vertices = floor.vertices();
    for (Vector3& v : vertices) v.y = 7;
    floor.SetMesh(vertices, floor.indices());
    EXPECT_NEAR(HeightBelow({0.3f, 50, 0.3f}).value_or(-1), 7, 1e-4f);
    object.SetActive(false);
    EXPECT_FALSE(HeightBelow({0.3f, 50, 0.3f}));
    object.SetActive(true);
    EXPECT_NEAR(HeightBelow({0.3f, 50, 0.3f}).value_or(-1), 7, 1e-4f);
}

TEST_F(ShapeUpkeepTest, AChildColliderMovedUnderAStillBodyIsFoundAtItsNewPlace) {
    GameObject& truck = Object("truck", {0, 0, 10}, "Enemy");
    truck.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& turret = Object("turret", {0, 0, 10}, "Enemy", &truck.transform());
    turret.AddComponent<BoxCollider>(Vector3{1, 1, 1});
    world.Frames(3);  // the body rests: its children's frames are no longer looked at every step
    auto ahead = [] { return Physics::SphereCast({0, 0, 0}, 0.1f, {0, 0, 1}, 30); };
    ASSERT_TRUE(ahead());
    EXPECT_NEAR(ahead()->distance, 9.4f, 1e-3f);

    turret.transform().SetLocalPosition({0, 0, 5});  // only the child moves
    world.Frame();
    ASSERT_TRUE(ahead());
    EXPECT_NEAR(ahead()->distance, 14.4f, 1e-3f);
    turret.transform().SetLocalPosition({4, 0, 5});  // out of the sweep's way
    world.Frame();
    EXPECT_FALSE(ahead());
}

// A part animated every frame (moved and grown) under a kinematic and under a dynamic body: casts find it where
// it is each step, the body's object stays where it is, and a box resting on the moving part of a platform keeps
// one contact instead of a new report each time the body's shape changes.
TEST_F(ShapeUpkeepTest, PartsAnimatedEveryStepAreFoundWhereTheyAreAndKeepTheirContacts) {
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        GameObject& unit = Object("unit", {0, 20, 10}, "Enemy");
        auto& body = unit.AddComponent<Rigidbody>();
        body.SetKinematic(kinematic);
        body.SetUseGravity(false);
        unit.AddComponent<BoxCollider>(Vector3{1, 1, 1});
        GameObject& part = Object("part", {0, 20, 10}, "Enemy", &unit.transform());
        part.AddComponent<BoxCollider>(Vector3{1, 1, 1});
        world.Frames(2);
        for (int step = 1; step <= 6; ++step) {
            part.transform().SetLocalPosition({0, 0, -static_cast<float>(step)});  // toward the caster
            part.transform().SetLocalScale(Vector3::one() * (1.0f + 0.2f * static_cast<float>(step)));
            world.Frame();
            const auto hit = Physics::Raycast({0, 20, 0}, {0, 0, 1}, 30);
            ASSERT_TRUE(hit);
            EXPECT_EQ(&hit->collider->gameObject(), &part);
            EXPECT_NEAR(hit->distance, 10.0f - static_cast<float>(step) - 0.5f * (1.0f + 0.2f * static_cast<float>(step)),
                        2e-3f);
            EXPECT_NEAR(Vector3::Distance(unit.transform().position(), {0, 20, 10}), 0.0f, 1e-4f);
        }
        unit.SetActive(false);
        world.Frame();
    }

    GameObject& platform = Object("platform", {0, -0.5f, 0}, "Ground");
    platform.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& deck = Object("deck", {0, -0.5f, 0}, "Ground", &platform.transform());
    deck.AddComponent<BoxCollider>(Vector3{6, 1, 6});
    GameObject& crate = Object("crate", {0, 0.5f, 0}, "Enemy");
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>();
    auto& log = crate.AddComponent<ContactLog>();
    world.Seconds(0.5f);
    for (int step = 0; step < 30; ++step) {
        deck.transform().SetLocalScale({1.0f + 0.01f * static_cast<float>(step), 1, 1});  // widens under the crate
        world.Frame();
    }
    EXPECT_EQ(log.collisions.size(), 1u);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
}

// Bodies and colliders that stood still for some steps are skipped until their Transforms move; every way a
// Transform can be moved must still be seen: through an ancestor, by a re-parent, by setting the world placement
// directly, and by a teleport of the body.
TEST_F(ShapeUpkeepTest, ObjectsThatStoodStillAreFoundWhereverTheyAreMovedTo) {
    struct Row {
        const char* name;
        void (*move)(GameObject& anchor, GameObject& unit, GameObject& part, GameObject& elsewhere);
        Vector3 unitAt, partAt, postAt;
    };
    const Row rows[] = {
        {"ancestor moved",
         [](GameObject& anchor, GameObject&, GameObject&, GameObject&) { anchor.transform().SetPosition({0, 0, 30}); },
         {0, 0, 40}, {3, 0, 40}, {6, 0, 40}},
        {"world placement set",
         [](GameObject&, GameObject& unit, GameObject&, GameObject&) {
             unit.transform().SetPositionAndRotation({0, 0, 40}, Quaternion::Euler({0, 180, 0}));
         },
         {0, 0, 40}, {-3, 0, 40}, {6, 0, 10}},
        {"part re-parented",
         [](GameObject&, GameObject&, GameObject& part, GameObject& elsewhere) {
             part.transform().SetParent(&elsewhere.transform(), false);
         },
         {0, 0, 10}, {23, 0, 10}, {6, 0, 10}},
        {"body teleported",
         [](GameObject&, GameObject& unit, GameObject&, GameObject&) {
             unit.GetComponent<Rigidbody>()->SetPosition({0, 0, 40});
         },
         {0, 0, 40}, {3, 0, 40}, {6, 0, 10}},
    };
    for (bool kinematic : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (kinematic ? ", kinematic" : ", dynamic"));
            GameObject& anchor = Object("anchor", {0, 0, 0});
            GameObject& elsewhere = Object("elsewhere", {20, 0, 10});
            GameObject& unit = Object("unit", {0, 0, 10}, "Enemy", &anchor.transform());
            auto& body = unit.AddComponent<Rigidbody>();
            body.SetKinematic(kinematic);
            body.SetUseGravity(false);
            unit.AddComponent<BoxCollider>(Vector3{1, 1, 1});
            GameObject& part = Object("part", {3, 0, 10}, "Enemy", &unit.transform());
            part.AddComponent<BoxCollider>(Vector3{1, 1, 1});
            GameObject& post = Object("post", {6, 0, 10}, "Default", &anchor.transform());
            post.AddComponent<BoxCollider>(Vector3{1, 1, 1});
            world.Frames(3);  // everything has stood still for steps
            row.move(anchor, unit, part, elsewhere);
            world.Frame();
            for (auto [object, at] : {std::pair{&unit, row.unitAt}, {&part, row.partAt}, {&post, row.postAt}}) {
                const auto hit = Physics::Raycast(at + Vector3{0.2f, 20, 0.2f}, Vector3::down(), 40);
                ASSERT_TRUE(hit) << object->name();
                EXPECT_EQ(&hit->collider->gameObject(), object);
                EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f) << object->name();
            }
            DestroyImmediate(&anchor);
            DestroyImmediate(&elsewhere);
            world.Frame();
        }
    }
}

}  // namespace
}  // namespace Engine::Testing
