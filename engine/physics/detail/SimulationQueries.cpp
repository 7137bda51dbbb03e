// Ray casts, sphere sweeps and sphere overlaps against the registered colliders.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/QueryCallbacks.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine::PhysicsDetail {

namespace {

// Smallest sphere handed to Bullet: a radius of zero is accepted by the sphere queries and raised
// to this.
constexpr float MinQueryRadius = 1e-4f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A cast's unit direction and length, or nothing for a zero direction, a non-positive length or bad numbers.
struct Cast {
    Vector3 direction;
    float distance;
};
std::optional<Cast> PrepareCast(Vector3 origin, Vector3 direction, float maxDistance) {
    // Written as a negated comparison so that a NaN length is refused too. An infinite length
    // passes here and is cut to MaxQueryDistance below.
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return std::nullopt;
    Vector3 unit = direction.Normalized();
    if (unit.SqrMagnitude() == 0) return std::nullopt;
    return Cast{unit, std::min(maxDistance, PhysicsWorld::MaxQueryDistance)};
}

// Null when the object has no record or its collider belongs to no body, so a hit on static
// scenery carries no rigidbody.
Rigidbody* AttachedBody(const btCollisionObject* object) {
    const ObjectRecord* record = RecordOf(object);
    const BodyRecord* owner = record ? record->Owner() : nullptr;
    return owner ? owner->rigidbody : nullptr;
}

// A sweep hit; one that starts inside its collider (fraction 0) reports the origin and faces back along the cast.
RaycastHit ToSweepHit(const RawHit& raw, Vector3 origin, const Cast& cast) {
    RaycastHit hit;
    hit.collider = raw.collider;
    hit.rigidbody = AttachedBody(raw.object);
    // The fraction runs over the whole swept segment and the direction has unit length, so 0.25 of
    // a 40 m cast is 10 m.
    hit.distance = raw.fraction * cast.distance;
    if (raw.fraction <= 0) {
        hit.distance = 0;
        hit.point = origin;
        hit.normal = -cast.direction;
    } else {
        hit.point = FromBt(raw.point);
        hit.normal = FromBt(raw.normal);
    }
    return hit;
}

struct SweepEnds {
    btTransform from, to;
};
// Both ends keep the identity rotation, since turning a sphere changes nothing; only the centre
// travels.
SweepEnds SweepFrom(Vector3 origin, const Cast& cast) {
    return {ToBt(origin, Quaternion::identity()), ToBt(origin + cast.direction * cast.distance, Quaternion::identity())};
}

}  // namespace

void Simulation::WalkLine(LayerMask mask, const btVector3& from, const btVector3& to, const btVector3& castMin,
                          const btVector3& castMax, QueryLine& line) {
    _queryIndex.Walk(mask, from, to, castMin, castMax, line, _colliders, _bodies);
}

// A sphere swept without turning: the walk widens the line by the sphere's box, as Bullet's sweep test does.
void Simulation::Sweep(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                       QueryFilter filter, btCollisionWorld::ConvexResultCallback& callback) {
    // Bullet's own test never sees the filter argument, so the callback must be built with the
    // same mask and trigger setting, as both callers do.
    if (!_queryTrees) {
        _world->convexSweepTest(&sphere, from, to, callback);
        return;
    }
    SweepLine line(sphere, from, to, filter, callback);
    WalkLine(filter.mask, from.getOrigin(), to.getOrigin(), -line.extent(), line.extent(), line);
}

void Simulation::CastRay(const btVector3& from, const btVector3& to, LayerMask mask,
                         btCollisionWorld::RayResultCallback& callback) {
    // Triangles seen from behind are not hit, and convex shapes are tested with the GJK cast
    // instead of Bullet's default, faster but approximate one. Set before the branch so both paths
    // use the same rules.
    callback.m_flags =
        btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    if (_queryTrees) {
        RayLine line(from, to, callback);
        // A ray has no width, so the box carried along the line is a single point.
        WalkLine(mask, from, to, btVector3(0, 0, 0), btVector3(0, 0, 0), line);
    } else {
        _world->rayTest(from, to, callback);
    }
}

std::optional<RaycastHit> Simulation::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                              QueryTriggers triggers) {
    auto cast = PrepareCast(origin, direction, maxDistance);
    if (!cast) return std::nullopt;
    // Collider and body changes only mark the structure dirty, so it is rebuilt before the query
    // looks at it. This comes after the input checks, so a refused cast costs no rebuild.
    // Transforms that merely moved are pushed by SyncTransforms, which is not called here.
    SyncStructure();
    btVector3 from = ToBt(origin), to = ToBt(origin + cast->direction * cast->distance);
    ClosestRayCallback callback({mask, triggers}, from, to);
    CastRay(from, to, mask, callback);
    const RawHit& raw = callback.best();
    if (!raw.collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = raw.collider;
    hit.rigidbody = AttachedBody(raw.object);
    hit.distance = raw.fraction * cast->distance;
    // Computed from the distance so that the point agrees with it: from the origin straight down
    // with length 50, a fraction of 0.2 gives distance 10 and a point 10 below.
    hit.point = origin + cast->direction * hit.distance;
    hit.normal = FromBt(raw.normal);
    return hit;
}

// Shares the input checks, sync and ray flags with Raycast, but answers only yes or no and builds
// no hit. Input that Raycast refuses counts as no hit.
bool Simulation::RayHitsAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                            QueryTriggers triggers) {
    auto cast = PrepareCast(origin, direction, maxDistance);
    if (!cast) return false;
    SyncStructure();
    AnyRayCallback callback({mask, triggers});
    CastRay(ToBt(origin), ToBt(origin + cast->direction * cast->distance), mask, callback);
    return callback.hit();
}

std::optional<RaycastHit> Simulation::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers,
                                                 const ColliderPredicate* takes) {
    auto cast = PrepareCast(origin, direction, maxDistance);
    // Refuses a negative or NaN radius; zero goes on and becomes MinQueryRadius.
    if (!cast || !(radius >= 0)) return std::nullopt;
    SyncStructure();
    btSphereShape sphere(std::max(radius, MinQueryRadius));
    SweepEnds ends = SweepFrom(origin, *cast);
    // The optional predicate goes only to the callback; the walk itself knows just the mask and
    // trigger setting.
    ClosestSweepCallback callback({mask, triggers}, takes);
    Sweep(sphere, ends.from, ends.to, {mask, triggers}, callback);
    if (!callback.best().collider) return std::nullopt;
    return ToSweepHit(callback.best(), origin, *cast);
}

void Simulation::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                               QueryTriggers triggers, std::vector<RaycastHit>& hits) {
    // Cleared before the checks, so a refused cast leaves an empty list instead of the results of
    // an earlier call.
    hits.clear();
    auto cast = PrepareCast(origin, direction, maxDistance);
    if (!cast || !(radius >= 0)) return;
    SyncStructure();
    btSphereShape sphere(std::max(radius, MinQueryRadius));
    SweepEnds ends = SweepFrom(origin, *cast);
    // The callback fills this member list, shared by every call on this Simulation, so one
    // SphereCastAll must finish before another begins.
    _sweepHits.clear();
    AllSweepCallback callback({mask, triggers}, _sweepHits);
    Sweep(sphere, ends.from, ends.to, {mask, triggers}, callback);
    for (const RawHit& raw : _sweepHits) hits.push_back(ToSweepHit(raw, origin, *cast));
    // Ties are common, as each collider the sphere starts inside reports distance 0. Serials are
    // handed out in registration order, so the result does not depend on the order in which the
    // walk met the colliders.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->serial() < b.collider->serial();
    });
}

std::vector<Collider*> Simulation::OverlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    if (!Finite(center) || !(radius >= 0)) return {};
    SyncStructure();
    btSphereShape sphere(std::max(radius, MinQueryRadius));
    // A temporary object that is never added to the world. It keeps a pointer to the sphere, which
    // must therefore outlive the contact test.
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(ToBt(center, Quaternion::identity()));
    OverlapCallback callback({mask, triggers}, &query);
    // Goes through Bullet's world whether or not the query trees are on; SetQueryTrees affects
    // only rays and sweeps.
    _world->contactTest(&query, callback);
    std::vector<Collider*> out = callback.colliders();
    // Sorted by registration order, so callers get the same sequence however Bullet visited the
    // pairs.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return out;
}

}  // namespace Engine::PhysicsDetail
