/*
 * Places named colliders in a small physics world and checks which of them the casts and the
 * overlap query report, in what order and at what distance. RunQuery reduces the four kinds of
 * query to one list of names, so tests on masks, triggers and ties can loop over the kinds; the
 * other tests call Physics directly where distance, point, normal or body matters. The order in
 * which a test creates its objects is part of its setup, since ties and overlap results follow
 * registration. Moving an existing collider by its Transform, or using Destroy, is followed by a
 * frame before the next query, while DestroyImmediate and layer or enabled changes are queried
 * straight away.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

enum class Query { Raycast, SphereCast, SphereCastAll, OverlapSphere };
const char* QueryName(Query q) {
    switch (q) {
        case Query::Raycast: return "Raycast";
        case Query::SphereCast: return "SphereCast";
        case Query::SphereCastAll: return "SphereCastAll";
        case Query::OverlapSphere: return "OverlapSphere";
    }
    // Reached only by a value outside the enumerators; the name is used just to label failure
    // messages.
    return "";
}

// The names of the objects a query reports, nearest first for casts. Casts run from the origin along +z;
// the overlap covers everything placed on the z axis between 3 and 17.
std::vector<std::string> RunQuery(Query q, LayerMask mask, QueryTriggers triggers = QueryTriggers::Collide) {
    std::vector<std::string> names;
    const Vector3 origin{0, 0, 0}, dir{0, 0, 1};
    switch (q) {
        case Query::Raycast:
            // A nearest-hit cast adds at most one name. A miss leaves the list empty, which is
            // what a mask row without names compares equal to.
            if (auto hit = Physics::Raycast(origin, dir, 100, mask, triggers))
                names.push_back(hit->collider->gameObject().name());
            break;
        case Query::SphereCast:
            if (auto hit = Physics::SphereCast(origin, 0.2f, dir, 100, mask, triggers))
                names.push_back(hit->collider->gameObject().name());
            break;
        case Query::SphereCastAll:
            for (const RaycastHit& hit : Physics::SphereCastAll(origin, 0.2f, dir, 100, mask, triggers))
                names.push_back(hit.collider->gameObject().name());
            break;
        case Query::OverlapSphere:
            // Centre 10 and radius 7.5 reach from 2.5 to 17.5 on the z axis. The names keep the
            // order the query returns them in, so callers that expect another order must sort.
            for (Collider* c : Physics::OverlapSphere({0, 0, 10}, 7.5f, mask, triggers))
                names.push_back(c->gameObject().name());
            break;
    }
    return names;
}

using Names = std::vector<std::string>;
// The loops below cover just what is listed here, so a new kind of query needs an entry in this
// array as well as a case in both switches; without the entry it would go untested with no
// failure.
const Query AllQueries[] = {Query::Raycast, Query::SphereCast, Query::SphereCastAll, Query::OverlapSphere};

class QueryTest : public PhysicsTest {};

// On the +z axis: an enemy box at 5, a ground ball at 10, and an enemy body at 15 whose child on the parachute
// layer sits in front of it at 13.5 (one compound with colliders on two layers).
TEST_F(QueryTest, ALayerOutsideTheMaskIsNeverHit) {
    Box("enemyBox", {0, 0, 5}, Vector3::one(), "Enemy");
    Ball("groundBall", {0, 0, 10}, 0.5f, "Ground");
    GameObject& body = Object("enemyBody", {0, 0, 15}, "Enemy");
    body.AddComponent<Rigidbody>().SetUseGravity(false);
    body.AddComponent<SphereCollider>(0.5f);
    // Its front is at 13.5 - 0.5 = 13 and the parent's at 15 - 0.5 = 14.5, so an "Enemy" cast must
    // pass through the canopy to reach the body behind it. Testing the mask against the body as a
    // whole instead of each collider would give wrong names here.
    Object("canopy", {0, 0, 13.5f}, "Parachute", &body.transform()).AddComponent<SphereCollider>(0.5f);

    struct Row {
        LayerMask mask;
        Names nearest, all;  // `all` for SphereCastAll, nearest first; OverlapSphere lists the same set
    };
    const Row rows[] = {
        {Layers::GetMask({"Enemy"}), {"enemyBox"}, {"enemyBox", "enemyBody"}},
        {Layers::GetMask({"Ground"}), {"groundBall"}, {"groundBall"}},
        {Layers::GetMask({"Parachute"}), {"canopy"}, {"canopy"}},
        {Layers::GetMask({"Mounting", "Sea"}), {}, {}},
        {Layers::GetMask({"Ground", "Parachute"}), {"groundBall"}, {"groundBall", "canopy"}},
        {Layers::All, {"enemyBox"}, {"enemyBox", "groundBall", "canopy", "enemyBody"}},
    };
    for (const Row& row : rows) {
        for (Query q : AllQueries) {
            Names got = RunQuery(q, row.mask);
            // A copy, so sorting it below for the overlap leaves the row's distance order intact.
            Names want = q == Query::SphereCastAll || q == Query::OverlapSphere ? row.all : row.nearest;
            if (q == Query::OverlapSphere) {  // registration order, not distance order
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
            }
            EXPECT_EQ(got, want) << QueryName(q) << " mask " << row.mask;
        }
    }
}

TEST_F(QueryTest, TriggersAreSkippedOnlyWhenAsked) {
    // Nearer than the wall and also registered first. That puts it at the front both for casts,
    // which order by distance, and for the overlap, which orders by registration.
    Box("trigger", {0, 0, 5}).SetTrigger(true);
    Box("wall", {0, 0, 10});
    for (Query q : AllQueries) {
        Names collide = RunQuery(q, Layers::All, QueryTriggers::Collide);
        Names ignore = RunQuery(q, Layers::All, QueryTriggers::Ignore);
        // Both lists must hold something before front() is called on them, as front() of an empty
        // vector is undefined; hence ASSERT and not EXPECT.
        ASSERT_FALSE(collide.empty()) << QueryName(q);
        ASSERT_FALSE(ignore.empty()) << QueryName(q);
        EXPECT_EQ(collide.front(), "trigger") << QueryName(q);
        EXPECT_EQ(std::count(ignore.begin(), ignore.end(), "trigger"), 0) << QueryName(q);
        EXPECT_EQ(ignore.front(), "wall") << QueryName(q);
    }
}

TEST_F(QueryTest, SphereCastAllSortsByDistanceAndKeepsRegistrationOrderOnTies) {
    // Created out of distance order, so a result left in registration order would start with "far"
    // and fail.
    Ball("far", {0, 0, 9});
    Ball("near", {0, 0, 3});
    Box("tieFirst", {0, 0, 6});
    Box("tieSecond", {0, 0, 6});  // the same place: exactly the same distance
    // A wall of many triangles across the path is reported once, at its nearest triangle.
    std::vector<Vector3> v;
    std::vector<int> idx;
    // A 5 x 5 lattice of points 0.5 apart, from -1 to 1 in x and y, flat in the object's own z = 0
    // plane.
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 4; ++x) v.push_back({x * 0.5f - 1.0f, y * 0.5f - 1.0f, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The cell's lowest corner in a row stride of 5: i + 1 is its neighbour in x, i + 5
            // the one in y and i + 6 the opposite corner. Cell x = 1, y = 2 gives i = 11 and the
            // triangles 11, 12, 17 and 11, 17, 16. Wound this way they face +z, away from the
            // cast, so the sweep is expected to hit a mesh from behind, which a ray does not.
            int i = y * 5 + x;
            idx.insert(idx.end(), {i, i + 1, i + 6, i, i + 6, i + 5});
        }
    Object("wall", {0, 0, 12}).AddComponent<MeshCollider>(v, idx);

    auto hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 50);
    Names names;
    for (const auto& h : hits) names.push_back(h.collider->gameObject().name());
    EXPECT_EQ(names, (Names{"near", "tieFirst", "tieSecond", "far", "wall"}));
    // Stops the test before the loop below could index past the five expected values.
    ASSERT_EQ(hits.size(), 5u);
    // The distance is how far the sphere's centre travels: front surface minus the sweep radius.
    // The near ball gives 3 - 0.5 - 0.5 = 2, the boxes 6 - 0.5 - 0.5 = 5, and the flat wall 12 -
    // 0.5 = 11.5.
    const float expected[] = {2.0f, 5.0f, 5.0f, 8.0f, 11.5f};
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].distance, expected[i], 2e-3f) << names[i];
    // Compared exactly, because registration order decides only between equal distances; a
    // rounding difference would let distance decide.
    EXPECT_EQ(hits[1].distance, hits[2].distance);
    // The centre stops at 2 and the contact lies one radius further on, at 2.5. The normal points
    // back towards the sweep.
    EXPECT_NEAR(hits[0].point.z, 2.5f, 2e-3f);  // on the near ball's surface
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);
}

TEST_F(QueryTest, SphereCastWithAFilterReportsTheFirstOfTheSortedHitsItTakes) {
    Ball("near", {0, 0, 3});
    Box("tieFirst", {0, 0, 6});
    Box("tieSecond", {0, 0, 6});
    GameObject& far = Object("far", {0, 0, 9}, "Enemy");
    // The one hit here that has a body, so the comparison of rigidbody below covers a real pointer
    // as well as null.
    far.AddComponent<Rigidbody>().SetUseGravity(false);
    far.AddComponent<SphereCollider>(0.5f);
    // The unfiltered list is the reference: a filtered cast must return the same hit that this
    // list holds for the collider.
    const auto all = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 50);
    ASSERT_EQ(all.size(), 4u);
    struct Row {
        Names refused;
        const char* want;  // null: nothing taken
    };
    // Each row refuses one more name from the front of the sorted list, so the expected hit moves
    // on by one until nothing is left. The third row shows that refusing one of two tied boxes
    // still leaves the other to be found.
    const Row rows[] = {{{}, "near"},
                        {{"near"}, "tieFirst"},
                        {{"near", "tieFirst"}, "tieSecond"},
                        {{"near", "tieFirst", "tieSecond"}, "far"},
                        {{"near", "tieFirst", "tieSecond", "far"}, nullptr}};
    for (const Row& row : rows) {
        const ColliderPredicate takes = [&](const Collider& c) {
            return std::find(row.refused.begin(), row.refused.end(), c.gameObject().name()) == row.refused.end();
        };
        const auto hit = Physics::World().SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 50, Layers::All,
                                                     QueryTriggers::Collide, takes);
        // The number of refused names identifies the row in a failure message.
        ASSERT_EQ(hit.has_value(), row.want != nullptr) << row.refused.size();
        // The row that refuses everything ends here, before its null name could be compared with a
        // string.
        if (!hit) continue;
        EXPECT_EQ(hit->collider->gameObject().name(), row.want);
        const auto same = std::find_if(all.begin(), all.end(), [&](const RaycastHit& h) { return h.collider == hit->collider; });
        EXPECT_EQ(hit->distance, same->distance) << row.want;
        EXPECT_EQ(hit->rigidbody, same->rigidbody) << row.want;
    }
}

// A body's collider and a static one at exactly one distance: the nearest-hit casts report the one registered
// first, whichever of the two the walk meets first (bodies and static colliders are kept in different trees).
TEST_F(QueryTest, NearestHitTiesBetweenABodyAndAStaticColliderGoToTheFirstRegistered) {
    for (const bool bodyFirst : {true, false}) {
        GameObject* body = nullptr;
        // A lambda, so that the same setup can run either before or after the static box is
        // created and registration order is the only difference between the two passes.
        const auto addBody = [&] {
            body = &Box("body", {0, 0, 6}).gameObject();
            body->AddComponent<Rigidbody>().SetKinematic(true);
        };
        if (bodyFirst) addBody();
        GameObject& still = Box("static", {0, 0, 6}).gameObject();
        if (!bodyFirst) addBody();
        const char* want = bodyFirst ? "body" : "static";
        for (const Query q : {Query::Raycast, Query::SphereCast})
            EXPECT_EQ(RunQuery(q, Layers::All), Names{want}) << QueryName(q) << (bodyFirst ? " body first" : "");
        // Both go before the next pass. A leftover from the first pass would be at the same
        // distance and registered earlier, and so would win the tie.
        DestroyImmediate(body);
        DestroyImmediate(&still);
    }
}

// The static queries use the physics of the runtime that is current, also when a runtime and its physics went
// and another took their place in memory, and fail plainly in a runtime without physics.
TEST(PhysicsQueries, UseThePhysicsOfTheCurrentRuntimeAfterAnotherWentInItsPlace) {
    // This test uses no fixture, because it has to create and destroy whole runtimes itself.
    DefineTestLayers();
    // An optional keeps its value in its own storage, so the next emplace builds the new world at
    // the address of the old one. A cache that recognised a runtime by its address alone would
    // take the two for the same.
    std::optional<TestWorld> world;
    // Different positions tell the two worlds apart: the first hit is at 4.5 and the second at
    // 8.5, so an answer from the old physics would show.
    for (const float z : {5.0f, 9.0f}) {
        world.emplace(1, 0.02f);
        world->runtime().AddService<PhysicsWorld>();
        GameObject& box = world->Create("box");
        box.transform().SetPosition({0, 0, z});
        box.AddComponent<BoxCollider>(Vector3::one());
        const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50);
        ASSERT_TRUE(hit) << z;
        EXPECT_NEAR(hit->distance, z - 0.5f, 1e-4f);
        world.reset();
    }
    // No PhysicsWorld is added this time, so the static query has nothing to run on and must
    // throw.
    world.emplace(1, 0.02f);
    EXPECT_THROW(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50), std::logic_error);
}

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndHitsMeshesFromTheFront) {
    Box("box", {0, 0, 5}, {2, 2, 2});
    // The direction has length 2, yet the hit is expected at 4, the box's front face at 5 - 1.
    // Distances are thus in world units and not in multiples of the direction.
    auto hit = Physics::Raycast({0, 0.5f, 0}, {0, 0, 2}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->rigidbody, nullptr);

    // A floor triangle whose front faces up: found from above, not from below.
    Object("floor", {0, -10, 0}).AddComponent<MeshCollider>(
        std::vector<Vector3>{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 0}}, std::vector<int>{0, 1, 2});
    auto down = Physics::Raycast({0, -8, 0}, Vector3::down(), 5);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 2.0f, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-3f);
    // The floor is 2 above this origin and within the length of 5, so only the side it is met from
    // explains the miss.
    EXPECT_FALSE(Physics::Raycast({0, -12, 0}, Vector3::up(), 5));
}

TEST_F(QueryTest, DegenerateQueriesReportNothing) {
    Box("box", {0, 0, 0}, {4, 4, 4});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        Vector3 direction;
        float distance;
    };
    // From z = -10 the box's face at -2 is 8 away, so a valid direction with length 10 would hit.
    // Each row spoils one input: zero direction, zero length, negative length, then NaN in either.
    for (Row row : {Row{{0, 0, 0}, 10}, Row{{0, 0, 1}, 0}, Row{{0, 0, 1}, -3}, Row{{nan, 0, 1}, 10}, Row{{0, 0, 1}, nan}}) {
        EXPECT_FALSE(Physics::Raycast({0, 0, -10}, row.direction, row.distance));
        EXPECT_FALSE(Physics::RayHitsAny({0, 0, -10}, row.direction, row.distance));
        EXPECT_FALSE(Physics::SphereCast({0, 0, -10}, 0.5f, row.direction, row.distance));
        EXPECT_TRUE(Physics::SphereCastAll({0, 0, -10}, 0.5f, row.direction, row.distance).empty());
    }
    // The length of 20 would reach the box, so the negative radius alone makes this a miss. The
    // two overlaps below likewise have just one bad value each.
    EXPECT_FALSE(Physics::SphereCast({0, 0, -10}, -1, {0, 0, 1}, 20));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
    EXPECT_TRUE(Physics::OverlapSphere({nan, 0, 0}, 1).empty());
    // A huge distance is shortened, not refused.
    EXPECT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, std::numeric_limits<float>::infinity()));
}

TEST_F(QueryTest, SweepStartingInsideAColliderHitsAtDistanceZeroARayDoesNot) {
    Box("box", {0, 0, 0}, {4, 4, 4});
    auto hit = Physics::SphereCast({0.5f, 0, 0}, 0.1f, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->distance, 0.0f);
    // A sweep that starts in contact has no surface point to report, so it gives its own origin,
    // and a normal opposite to the direction of the cast.
    EXPECT_EQ(hit->point, (Vector3{0.5f, 0, 0}));
    EXPECT_EQ(hit->normal, (Vector3{0, 0, -1}));
    auto all = Physics::SphereCastAll({0.5f, 0, 0}, 0.1f, {0, 0, 1}, 10);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].distance, 0.0f);
    // A ray, unlike a sweep, does not report a convex collider it starts in.
    EXPECT_FALSE(Physics::Raycast({0.5f, 0, 0}, {0, 0, 1}, 10));
}

TEST_F(QueryTest, OverlapSphereFindsTouchingAndEnclosingColliders) {
    Box("big", {0, 0, 0}, {20, 20, 20});  // encloses the query sphere
    Ball("touching", {0, 0, 7}, 1.0f);    // reaches 0.1 into it
    Ball("apart", {0, 3, 5}, 1.0f);       // 0.9 away from it
    Names got;
    for (Collider* c : Physics::OverlapSphere({0, 0, 5}, 1.1f)) got.push_back(c->gameObject().name());
    // Compared unsorted, since the overlap lists colliders in registration order.
    EXPECT_EQ(got, (Names{"big", "touching"}));
}

TEST_F(QueryTest, AChildColliderReportsTheParentsBodyAndItsOwnLayer) {
    GameObject& heli = Object("heli", {0, 0, 10}, "Enemy");
    Rigidbody& body = heli.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    // Half a unit high on each side of the centre, so the ray at y = 3 passes well above it and
    // can meet only the canopy.
    heli.AddComponent<BoxCollider>(Vector3{2, 1, 2});
    GameObject& canopy = Object("canopy", {0, 3, 10}, "Parachute", &heli.transform());
    SphereCollider& canopyCollider = canopy.AddComponent<SphereCollider>(1.0f);

    EXPECT_EQ(canopyCollider.attachedRigidbody(), &body);
    auto hit = Physics::Raycast({0, 3, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &canopyCollider);
    EXPECT_EQ(hit->collider->layer(), Layer("Parachute"));
    EXPECT_EQ(hit->rigidbody, &body);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);

    // The child moves with the body.
    body.SetVelocity({5, 0, 0});
    world.Frames(10);  // 0.2 s: 1 m
    EXPECT_NEAR(canopy.transform().position().x, 1.0f, 1e-3f);
    auto moved = Physics::Raycast({1, 3, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->collider, &canopyCollider);
    // The canopy covered x from -1 to 1 and now covers 0 to 2. A ray at -0.5 would have hit it
    // before the move, so a miss shows that nothing stayed behind.
    EXPECT_FALSE(Physics::Raycast({-0.5f, 3, 0}, {0, 0, 1}, 50, Layers::GetMask({"Parachute"})));
}

TEST_F(QueryTest, DestroyedOrDisabledCollidersAndBodiesLeaveTheQueries) {
    BoxCollider& box = Box("box", {0, 0, 5});
    // Casts anew on each call, so every check sees the colliders as they are at that moment.
    auto ray = [] { return Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50); };
    ASSERT_TRUE(ray());
    box.SetEnabled(false);
    EXPECT_FALSE(ray());
    box.SetEnabled(true);
    ASSERT_TRUE(ray());
    Destroy(&box.gameObject());
    // Destroy is given a frame to take effect before the check; the DestroyImmediate calls below
    // are checked without one.
    world.Frame();
    EXPECT_FALSE(ray());

    // One child of a body destroyed: the body's other collider stays.
    GameObject& body = Object("body", {0, 0, 10});
    body.AddComponent<Rigidbody>().SetUseGravity(false);
    body.AddComponent<SphereCollider>(0.5f);
    GameObject& front = Object("front", {0, 0, 8}, "Default", &body.transform());
    front.AddComponent<SphereCollider>(0.5f);
    ASSERT_TRUE(ray());
    EXPECT_EQ(ray()->collider->gameObject().name(), "front");
    DestroyImmediate(&front);
    ASSERT_TRUE(ray());
    EXPECT_EQ(ray()->collider->gameObject().name(), "body");
    // Steps the world once with the body down to a single collider before the body itself is
    // removed.
    world.Frame();
    DestroyImmediate(&body);
    EXPECT_FALSE(ray());
    // The per-layer list must let go of removed colliders too, not just the casts.
    EXPECT_TRUE(Physics::CollidersOnLayer(Layer("Default")).empty());
}

TEST_F(QueryTest, MovedTransformsAndChangedLayersAreSeen) {
    GameObject& mover = Object("mover", {0, 0, 5}, "Enemy");
    mover.AddComponent<Rigidbody>().SetKinematic(true);
    mover.AddComponent<BoxCollider>();
    BoxCollider& wall = Box("wall", {0, 0, 20});
    const LayerMask enemy = Layers::GetMask({"Enemy"});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, enemy));

    // One kinematic body and one static collider are moved the same way, so both paths from
    // Transform to query are covered.
    mover.transform().SetPosition({10, 0, 5});
    wall.transform().SetPosition({10, 0, 20});
    world.Frame();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50));
    auto kinematic = Physics::Raycast({10, 0, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(kinematic);
    EXPECT_EQ(kinematic->collider->gameObject().name(), "mover");
    // Starts at z = 10, beyond the mover at 5, so the wall is the first thing met: 20 - 0.5 - 10 =
    // 9.5.
    auto wallHit = Physics::Raycast({10, 0, 10}, {0, 0, 1}, 50);
    ASSERT_TRUE(wallHit);
    EXPECT_NEAR(wallHit->distance, 9.5f, 1e-3f);

    // A layer change applies to the next query, without a step.
    mover.SetLayer(Layer("Default"));
    EXPECT_FALSE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, 50, enemy));
    // The mover has joined the wall on this layer, which makes two.
    EXPECT_EQ(Physics::CollidersOnLayer(Layer("Default")).size(), 2u);
    EXPECT_TRUE(Physics::CollidersOnLayer(Layer("Enemy")).empty());
}

// Bodies are found where they are now: one that stood still for a long time and is then moved, and dynamic
// ones that travel further than their own size in a frame, found only where the step left them.
TEST_F(QueryTest, BodiesAreFoundWhereTheyAreAfterLongRestsAndLongMoves) {
    GameObject& post = Object("post", {0, 0, 5});
    post.AddComponent<Rigidbody>().SetKinematic(true);
    post.AddComponent<BoxCollider>();
    // Lets the body rest for a full second before it is moved, so that a body at rest is also
    // picked up at its new place.
    world.Seconds(1.0f);
    post.transform().SetPosition({10, 0, 5});
    world.Frame();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50));
    auto moved = Physics::Raycast({10, 0, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->collider->gameObject().name(), "post");

    struct Mover {
        const char* name;
        Vector3 start, velocity;
    };
    for (const Mover& m : {Mover{"riser", {-10, 0, 5}, {0, 40, 0}}, Mover{"runner", {-20, 0, 5}, {-40, 0, 0}}}) {
        SCOPED_TRACE(m.name);
        SphereCollider& ball = Ball(m.name, m.start);
        Rigidbody& body = ball.gameObject().AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity(m.velocity);
        world.Seconds(0.1f);
        // Read back from the Transform and not calculated, so the ray is aimed where the step
        // really left the ball.
        const Vector3 now = ball.transform().position();
        // At 40 m/s, 0.1 s carries the ball about 4 m. Were it still near its start, the check
        // there would mean nothing.
        ASSERT_GT(Vector3::Distance(now, m.start), 2.0f);
        auto there = Physics::Raycast({now.x, now.y, 0}, {0, 0, 1}, 50);
        ASSERT_TRUE(there);
        EXPECT_EQ(there->collider->gameObject().name(), m.name);
        auto before = Physics::Raycast({m.start.x, m.start.y, 0}, {0, 0, 1}, 50);
        // Another collider on this ray would be no error; only the ball itself must be gone from
        // its start.
        EXPECT_FALSE(before && before->collider == &ball);
        Destroy(&ball.gameObject());
        world.Frame();
    }
}

TEST_F(QueryTest, CollidersFollowBodiesThatComeGoAndTakeThemIn) {
    SphereCollider& ball = Ball("ball", {0, 0, 5});
    auto bodyHit = []() -> Rigidbody* {
        auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50);
        // A miss and a static hit both return null, so without this failure a lost ball would pass
        // the checks that expect no body.
        if (!hit) ADD_FAILURE() << "the ball is not on the ray";
        return hit ? hit->rigidbody : nullptr;
    };
    ASSERT_EQ(bodyHit(), nullptr);
    Rigidbody& own = ball.gameObject().AddComponent<Rigidbody>();  // added after the collider
    own.SetUseGravity(false);
    EXPECT_EQ(bodyHit(), &own);
    // Destroys only the component; the object and its collider stay and must turn static again.
    Destroy(&own);
    world.Frame();
    EXPECT_EQ(bodyHit(), nullptr);  // static again, still there

    // Has no collider of its own, so the ray can meet only the ball, and a body in the hit must
    // come from the new parent.
    GameObject& carrier = Object("carrier", {0, 0, 4});
    Rigidbody& carrierBody = carrier.AddComponent<Rigidbody>();
    carrierBody.SetUseGravity(false);
    ball.transform().SetParent(&carrier.transform());
    world.Frame();  // re-parenting is noticed at the next step
    EXPECT_EQ(bodyHit(), &carrierBody);
    EXPECT_EQ(ball.attachedRigidbody(), &carrierBody);
    carrierBody.SetVelocity({0, 10, 0});
    world.Frame();
    // One frame of 0.02 s at 10 m/s lifts the carrier by 0.2, and the ball follows as its child.
    EXPECT_NEAR(ball.transform().position().y, 0.2f, 1e-4f);
}

}  // namespace
}  // namespace Engine::Testing
