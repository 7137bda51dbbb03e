// A query whose mask holds only layers without a rigid body's collider walks the static colliders' own trees:
// it reports exactly what the whole broadphase reports, and it sees colliders come, go, move and change layer
// as the queries' contract says.
#include <cmath>
#include <optional>
#include <random>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

constexpr int kCells = 60;  // 60 x 60 cells of 1 m: 7 200 triangles, many tiles
constexpr float kHalf = kCells / 2.0f;

struct Grid {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

// A height grid of up-facing triangles, as the bay's ground and hills are built.
Grid MakeGrid(float lift, float (*height)(float, float)) {
    Grid g;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            const float x = -kHalf + static_cast<float>(i), z = -kHalf + static_cast<float>(j);
            g.vertices.push_back({x, lift + height(x, z), z});
        }
    const auto at = [](int i, int j) { return j * (kCells + 1) + i; };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            g.indices.insert(g.indices.end(), {a, d, c, a, c, b});
        }
    return g;
}

float Rolling(float x, float z) { return 1.5f * std::sin(x * 0.23f) + std::cos(z * 0.19f); }
float Ridges(float x, float z) { return 6.0f * std::sin(x * 0.11f + z * 0.07f) - 3.0f; }

class StaticQueryTest : public PhysicsTest {
protected:
    StaticQueryTest() {
        const Grid ground = MakeGrid(0, Rolling), hills = MakeGrid(1, Ridges);
        Object("ground", Vector3::zero(), "Ground").AddComponent<MeshCollider>(ground.vertices, ground.indices);
        Object("hills", Vector3::zero(), "Mounting").AddComponent<MeshCollider>(hills.vertices, hills.indices);
        Box("rock", {4, 3, -6}, {3, 4, 3}, "Mounting");
        Box("house", {-8, 2, 5}, {4, 4, 4}, "Ground");
        Box("post", {0, 5, 0}, {0.5f, 10, 0.5f}, "Default");
        Ball("cloud", {-3, 6, -3}, 2.5f, "Mounting").SetTrigger(true);
        // A body on "Enemy" far above the bay: masks with "Enemy" walk the whole broadphase, and never hit it.
        Box("lark", {0, 400, 0}, Vector3::one(), "Enemy").gameObject().AddComponent<Rigidbody>().SetUseGravity(false);
        world.Frame();
    }
};

void ExpectSameHit(const std::optional<RaycastHit>& a, const std::optional<RaycastHit>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    EXPECT_EQ(a->collider, b->collider);
    EXPECT_EQ(a->distance, b->distance);
    EXPECT_EQ(a->point, b->point);
    EXPECT_EQ(a->normal, b->normal);
}

TEST_F(StaticQueryTest, StaticTreesGiveTheHitsOfTheWholeBroadphase) {
    const LayerMask ground = Layers::GetMask({"Ground"}), land = Layers::GetMask({"Ground", "Mounting", "Default"});
    const LayerMask enemy = Layers::GetMask({"Enemy"});
    std::mt19937 random(29);
    std::uniform_real_distribution<float> across(-kHalf - 5, kHalf + 5), up(0, 20), turn(-1, 1), length(0.5f, 90);
    std::uniform_real_distribution<float> radius(0.0f, 2.0f);
    int hits = 0;
    for (int n = 0; n < 400; ++n) {
        const Vector3 origin{across(random), up(random), across(random)};
        const Vector3 direction{turn(random), turn(random) - 0.3f, turn(random)};
        const float distance = length(random), r = radius(random);
        const LayerMask mask = n % 2 ? ground : land;
        const QueryTriggers triggers = n % 3 ? QueryTriggers::Collide : QueryTriggers::Ignore;
        SCOPED_TRACE(::testing::Message() << "cast " << n);
        const auto ray = Physics::Raycast(origin, direction, distance, mask, triggers);
        ExpectSameHit(ray, Physics::Raycast(origin, direction, distance, mask | enemy, triggers));
        ExpectSameHit(Physics::SphereCast(origin, r, direction, distance, mask, triggers),
                      Physics::SphereCast(origin, r, direction, distance, mask | enemy, triggers));
        const auto all = Physics::SphereCastAll(origin, r, direction, distance, mask, triggers);
        const auto allWhole = Physics::SphereCastAll(origin, r, direction, distance, mask | enemy, triggers);
        ASSERT_EQ(all.size(), allWhole.size());
        for (std::size_t k = 0; k < all.size(); ++k) ExpectSameHit(all[k], allWhole[k]);
        hits += ray.has_value();
    }
    EXPECT_GT(hits, 100);  // the casts meet the terrain often enough to compare
}

TEST_F(StaticQueryTest, SeesCollidersComeGoMoveAndChangeLayerAsTheWholeBroadphaseDoes) {
    const LayerMask ground = Layers::GetMask({"Ground"});
    const Vector3 down = Vector3::down();
    const auto topAt = [&](Vector3 above) -> std::optional<float> {
        auto hit = Physics::Raycast(above, down, 50, ground, QueryTriggers::Collide);
        if (!hit) return std::nullopt;
        return hit->point.y;
    };
    const Vector3 spot{10, 30, 10};
    const float terrain = *topAt(spot);

    // A new static collider is seen at once, and so is its change of layer, both ways.
    BoxCollider& crate = Box("crate", {10, 14, 10}, {2, 2, 2}, "Default");
    EXPECT_FLOAT_EQ(*topAt(spot), terrain);
    crate.gameObject().SetLayer(Layer("Ground"));
    EXPECT_NEAR(*topAt(spot), 15.0f, 1e-3f);
    crate.gameObject().SetLayer(Layer("Default"));
    EXPECT_FLOAT_EQ(*topAt(spot), terrain);
    crate.gameObject().SetLayer(Layer("Ground"));

    // Moved by its Transform: at its new place once the transforms are pushed.
    crate.transform().SetPosition({10, 18, 10});
    Physics::SyncTransforms();
    EXPECT_NEAR(*topAt(spot), 19.0f, 1e-3f);

    // A rigid body's collider put on the ground's layer is seen, then no longer once it leaves it.
    BoxCollider& cart = Box("cart", {10, 24, 10}, {2, 2, 2}, "Enemy");
    Rigidbody& body = cart.gameObject().AddComponent<Rigidbody>();
    body.SetKinematic(true);
    EXPECT_NEAR(*topAt(spot), 19.0f, 1e-3f);
    cart.gameObject().SetLayer(Layer("Ground"));
    EXPECT_NEAR(*topAt(spot), 25.0f, 1e-3f);
    cart.gameObject().SetLayer(Layer("Enemy"));
    EXPECT_NEAR(*topAt(spot), 19.0f, 1e-3f);

    // Removed: gone at once.
    DestroyImmediate(&crate.gameObject());
    EXPECT_FLOAT_EQ(*topAt(spot), terrain);
}

}  // namespace
}  // namespace Engine::Testing
