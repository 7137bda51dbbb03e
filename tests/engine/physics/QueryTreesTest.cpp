// Casts walk trees of their own (the static colliders by layer, the bodies apart) and sweep spheres by closest
// points: rays report exactly what Bullet's own world test reports, sweeps the same colliders at the same
// distances, points and normals to float precision; and they see colliders come, go, move and change layer as
// the queries' contract says.
#include <algorithm>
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

// The ground and hills of a bay, each a tiled mesh on its own layer.
class QueryTerrainTest : public PhysicsTest {
protected:
    QueryTerrainTest() {
        const Grid ground = MakeGrid(0, Rolling), hills = MakeGrid(1, Ridges);
        Object("ground", Vector3::zero(), "Ground").AddComponent<MeshCollider>(ground.vertices, ground.indices);
        Object("hills", Vector3::zero(), "Mounting").AddComponent<MeshCollider>(hills.vertices, hills.indices);
    }
};

// The bay with props, a trigger and bodies that move from frame to frame.
class QueryTreesTest : public QueryTerrainTest {
protected:
    QueryTreesTest() {
        Box("rock", {4, 3, -6}, {3, 4, 3}, "Mounting");
        Box("house", {-8, 2, 5}, {4, 4, 4}, "Ground");
        Box("post", {0, 5, 0}, {0.5f, 10, 0.5f}, "Default");
        Ball("cloud", {-3, 6, -3}, 2.5f, "Mounting").SetTrigger(true);
        // Bodies: crates falling onto the terrain, a kinematic cart driven along it, a glider with a trigger
        // canopy on another layer, and a body on "Enemy" far above the bay.
        for (int i = 0; i < 6; ++i) {
            BoxCollider& crate = Box("crate", {-20.0f + 7 * i, 12.0f + i, 3.0f - 2 * i}, {1.5f, 1, 2}, "Enemy");
            crate.gameObject().AddComponent<Rigidbody>();
        }
        cart = &Box("cart", {-15, 4, -10}, {3, 2, 5}, "Enemy").gameObject();
        cart->AddComponent<Rigidbody>().SetKinematic(true);
        GameObject& glider = Object("glider", {5, 14, 12}, "Enemy");
        glider.AddComponent<CapsuleCollider>(0.6f, 3.0f);
        glider.AddComponent<Rigidbody>().SetUseGravity(false);
        Object("canopy", {5, 16, 12}, "Parachute", &glider.transform()).AddComponent<SphereCollider>(1.5f).SetTrigger(true);
        glider.GetComponent<Rigidbody>()->SetVelocity({3, 0, -2});
        // A tank of two parts on two layers: a cast sweeps only the part its mask holds.
        GameObject& tank = Object("tank", {12, 4, -4}, "Enemy");
        tank.AddComponent<BoxCollider>(Vector3{3, 2, 6});
        tank.AddComponent<Rigidbody>().SetKinematic(true);
        Object("turret", {12, 5.5f, -4}, "Default", &tank.transform()).AddComponent<BoxCollider>(Vector3{2, 1, 2});
        Box("lark", {0, 400, 0}, Vector3::one(), "Player").gameObject().AddComponent<Rigidbody>().SetUseGravity(false);
        world.Frame();
    }
    GameObject* cart = nullptr;
};

void ExpectSameHit(const std::optional<RaycastHit>& a, const std::optional<RaycastHit>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    EXPECT_EQ(a->collider, b->collider);
    EXPECT_EQ(a->rigidbody, b->rigidbody);
    EXPECT_EQ(a->distance, b->distance);
    EXPECT_EQ(a->point, b->point);
    EXPECT_EQ(a->normal, b->normal);
}

struct Sweep {
    Vector3 origin, direction;
    float radius;
};

// A sweep's hit touches the sphere where it stopped: the point lies on the sphere, the normal points from it
// to the sphere's centre (a hit at the start reports the origin and faces back along the cast).
void ExpectTouching(const Sweep& sweep, const RaycastHit& hit) {
    if (hit.distance == 0) {
        EXPECT_EQ(hit.point, sweep.origin);
        return;
    }
    const Vector3 centre = sweep.origin + sweep.direction.Normalized() * hit.distance;
    EXPECT_NEAR(Vector3::Distance(centre, hit.point), std::max(sweep.radius, 1e-4f), 2e-3f);
    EXPECT_LT(Vector3::Distance(hit.normal, (centre - hit.point).Normalized()), 2e-2f);
}

// Bullet's convex cast stops within a thousandth of a unit of the surface, by GJK's reckoning of the gap; the
// sweep by closest points reckons the same gap exactly. Where the sphere meets two triangles of a mesh at once,
// either may be reported: so the hits agree in collider and distance, and each touches the sphere.
void ExpectCloseHit(const Sweep& sweep, const RaycastHit& a, const RaycastHit& b) {
    EXPECT_EQ(a.collider, b.collider);
    EXPECT_EQ(a.rigidbody, b.rigidbody);
    EXPECT_NEAR(a.distance, b.distance, 5e-3f);
    ExpectTouching(sweep, a);
    ExpectTouching(sweep, b);
}

void ExpectCloseHit(const Sweep& sweep, const std::optional<RaycastHit>& a, const std::optional<RaycastHit>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (a) ExpectCloseHit(sweep, *a, *b);
}

// The same colliders, each at about the same distance (the order of two at nearly one distance may differ).
void ExpectCloseHits(const Sweep& sweep, const std::vector<RaycastHit>& a, const std::vector<RaycastHit>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const RaycastHit& hit : a) {
        auto same = std::find_if(b.begin(), b.end(), [&](const RaycastHit& h) { return h.collider == hit.collider; });
        ASSERT_NE(same, b.end()) << hit.collider->gameObject().name();
        ExpectCloseHit(sweep, hit, *same);
    }
}

TEST_F(QueryTreesTest, CastsFindTheHitsOfBulletsOwnWorldTests) {
    const LayerMask masks[] = {
        Layers::GetMask({"Ground"}),                                     // static layers only
        Layers::GetMask({"Ground", "Mounting", "Default"}),              //
        Layers::GetMask({"Enemy"}),                                      // bodies only
        Layers::GetMask({"Default", "Ground", "Enemy", "Mounting", "Parachute"}),  // both
        Layers::All,
    };
    std::mt19937 random(29);
    std::uniform_real_distribution<float> across(-kHalf - 5, kHalf + 5), up(0, 20), turn(-1, 1), length(0.5f, 90);
    std::uniform_real_distribution<float> radius(0.0f, 2.0f);
    int hits = 0, bodyHits = 0;
    for (int frame = 0; frame < 12; ++frame) {
        cart->transform().SetPosition({-15.0f + 2.5f * frame, 4, -10.0f + frame});
        world.Frame();
        for (int n = 0; n < 60; ++n) {
            const Vector3 origin{across(random), up(random), across(random)};
            const Vector3 direction{turn(random), turn(random) - 0.3f, turn(random)};
            const float distance = length(random), r = radius(random);
            const LayerMask mask = masks[static_cast<std::size_t>(n) % std::size(masks)];
            const QueryTriggers triggers = n % 3 ? QueryTriggers::Collide : QueryTriggers::Ignore;
            SCOPED_TRACE(::testing::Message() << "frame " << frame << " cast " << n);
            const auto ray = Physics::Raycast(origin, direction, distance, mask, triggers);
            EXPECT_EQ(Physics::RayHitsAny(origin, direction, distance, mask, triggers), ray.has_value());
            const auto sweep = Physics::SphereCast(origin, r, direction, distance, mask, triggers);
            const auto all = Physics::SphereCastAll(origin, r, direction, distance, mask, triggers);
            physics.SetQueryTrees(false);
            ExpectSameHit(ray, Physics::Raycast(origin, direction, distance, mask, triggers));
            ExpectCloseHit({origin, direction, r}, sweep,
                           Physics::SphereCast(origin, r, direction, distance, mask, triggers));
            const auto allWhole = Physics::SphereCastAll(origin, r, direction, distance, mask, triggers);
            physics.SetQueryTrees(true);
            ExpectCloseHits({origin, direction, r}, all, allWhole);
            hits += ray.has_value();
            for (const RaycastHit& h : all) bodyHits += h.rigidbody != nullptr;
        }
    }
    EXPECT_GT(hits, 150);     // the casts meet the terrain often enough to compare
    EXPECT_GT(bodyHits, 10);  // and the bodies too
}

// Where a ray meets two triangles at one distance (a grid corner, an edge, a cell's diagonal) the one reported,
// and so the normal, is the one Bullet's world test reports; short probes down onto the ground too.
TEST_F(QueryTerrainTest, RaysOnTheGridsCornersAndEdgesReportBulletsTriangle) {
    const LayerMask both = Layers::GetMask({"Ground", "Mounting"});
    std::vector<std::pair<Vector3, Vector3>> rays;  // origin and direction, each 2 m long
    for (int i = -kCells / 2; i <= kCells / 2; i += 3)
        for (int j = -kCells / 2; j <= kCells / 2; j += 4) {
            const float x = static_cast<float>(i), z = static_cast<float>(j);
            for (const Vector3 at : {Vector3{x, 0, z}, Vector3{x + 0.5f, 0, z}, Vector3{x, 0, z + 0.5f},
                                     Vector3{x + 0.5f, 0, z + 0.5f}, Vector3{x + 0.25f, 0, z + 0.7f}}) {
                const float ground = Rolling(at.x, at.z), hills = 1 + Ridges(at.x, at.z);
                for (const float y : {ground, hills}) {
                    rays.push_back({{at.x, y + 1, at.z}, {0, -1, 0}});
                    rays.push_back({{at.x, y + 1, at.z}, Vector3{0.05f, -1, -0.03f}.Normalized()});
                }
            }
        }
    int hits = 0;
    for (std::size_t n = 0; n < rays.size(); ++n) {
        const auto& [origin, direction] = rays[n];
        SCOPED_TRACE(::testing::Message() << "ray " << n);
        const auto ray = Physics::Raycast(origin, direction, 2, both);
        physics.SetQueryTrees(false);
        ExpectSameHit(ray, Physics::Raycast(origin, direction, 2, both));
        physics.SetQueryTrees(true);
        hits += ray.has_value();
    }
    EXPECT_GT(hits, static_cast<int>(rays.size()) / 2);
}

TEST_F(QueryTerrainTest, SeesCollidersComeGoMoveAndChangeLayerAtOnce) {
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

    // A body teleported onto the ray is found there at once, and one the step carries onto it after the frame.
    const auto topOfAll = [&] { return Physics::Raycast(spot, down, 50, ground | Layers::GetMask({"Enemy"}))->point.y; };
    Rigidbody& ball = Ball("ball", {-10, 28, -10}, 1, "Enemy").gameObject().AddComponent<Rigidbody>();
    ball.SetUseGravity(false);
    EXPECT_NEAR(topOfAll(), 25.0f, 1e-3f);  // the cart
    ball.SetPosition({10, 27, 10});
    EXPECT_NEAR(topOfAll(), 28.0f, 1e-3f);
    ball.SetPosition({10, 27, 4});
    EXPECT_NEAR(topOfAll(), 25.0f, 1e-3f);
    ball.SetVelocity({0, 0, 300});  // 6 m in the frame's one step
    world.Frame();
    EXPECT_NEAR(topOfAll(), 28.0f, 1e-3f);

    // Removed: gone at once.
    DestroyImmediate(&crate.gameObject());
    DestroyImmediate(&ball.gameObject());
    EXPECT_NEAR(topOfAll(), 25.0f, 1e-3f);
    EXPECT_FLOAT_EQ(*topAt(spot), terrain);
}

}  // namespace
}  // namespace Engine::Testing
