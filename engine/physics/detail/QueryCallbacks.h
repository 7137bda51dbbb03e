#pragma once
// Bullet result callbacks for the queries. Each filters by the layer of the collider behind a hit (a compound
// body may hold colliders on several layers) and by the trigger option, instead of Bullet's group bits.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/QueryIndex.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/SphereSweep.h"

namespace Engine::PhysicsDetail {

struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers;

    bool Wants(const btBroadphaseProxy* proxy) const;
    // The collider behind a hit on `object` (child `childIndex`) if the query may report it, else null.
    Collider* Accept(const btCollisionObject* object, int childIndex) const;
};

// A hit before it becomes a RaycastHit: fraction of the cast, world point and normal.
struct RawHit {
    Collider* collider = nullptr;
    const btCollisionObject* object = nullptr;
    float fraction = 1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

class ClosestRayCallback : public btCollisionWorld::RayResultCallback {
public:
    ClosestRayCallback(QueryFilter filter, const btVector3& from, const btVector3& to);
    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.Wants(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
    const RawHit& best() const { return _best; }

private:
    QueryFilter _filter;
    btVector3 _from, _to;
    RawHit _best;
};

// Notes whether the ray meets anything the filter takes, and ends the cast at the first such hit.
class AnyRayCallback : public btCollisionWorld::RayResultCallback {
public:
    explicit AnyRayCallback(QueryFilter filter) : _filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.Wants(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
    bool hit() const { return _hit; }

private:
    QueryFilter _filter;
    bool _hit = false;
};

// The nearest hit, among the colliders `takes` accepts when given (asked only about hits nearer than the best).
class ClosestSweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    explicit ClosestSweepCallback(QueryFilter filter, const ColliderPredicate* takes = nullptr)
        : _filter(filter), _takes(takes) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.Wants(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;
    const RawHit& best() const { return _best; }

private:
    QueryFilter _filter;
    const ColliderPredicate* _takes;
    RawHit _best;
};

// Keeps every collider the sweep touches in `hits`, each at its nearest hit (a triangle mesh reports each
// triangle).
class AllSweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    AllSweepCallback(QueryFilter filter, std::vector<RawHit>& hits) : _filter(filter), _hits(hits) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.Wants(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

private:
    QueryFilter _filter;
    std::vector<RawHit>& _hits;
};

// The broadphase side of a ray query, as Bullet's world ray test does it: each object the walk reaches goes
// through the result callback's filter and then the narrowphase, until a hit at the ray's start ends the work.
// The walk and the meshes' trees stop opening nodes beyond the nearest hit so far.
class RayLine : public QueryLine {
public:
    RayLine(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result);
    bool process(const btBroadphaseProxy* proxy) override;

private:
    void AgainstMesh(const btCollisionObject& object, btBvhTriangleMeshShape& mesh);

    btTransform _from, _to;
    btCollisionWorld::RayResultCallback& _result;
};

// The same for a sphere swept without turning from `from` to `to`, as Bullet's world sweep test does it, except
// that spheres, capsules, boxes and meshes are swept by closest points (SphereSweep) instead of GJK, and that a
// body's compound is swept part by part: only the colliders the query may report and whose box the path passes
// near (Bullet sweeps every part whose box lies in the box around the whole path, which for a long cast is all
// of them).
class SweepLine : public QueryLine {
public:
    SweepLine(const btSphereShape& sphere, const btTransform& from, const btTransform& to, QueryFilter filter,
              btCollisionWorld::ConvexResultCallback& result);
    bool process(const btBroadphaseProxy* proxy) override;
    // The box around the sphere's centre that the walk widens the line by.
    const btVector3& extent() const { return _extent; }

private:
    void SweepParts(const btCollisionObject& object, const btCompoundShape& compound);

    const btSphereShape& _sphere;
    SphereSweep _sweep;
    btTransform _from, _to;
    btVector3 _extent;
    btVector3 _reach;  // how far beside a part's box the sphere's centre may pass and still touch it
    QueryFilter _filter;
    btCollisionWorld::ConvexResultCallback& _result;
};

// Lists the colliders a query object touches or overlaps.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(QueryFilter filter, const btCollisionObject* query) : _filter(filter), _query(query) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.Wants(proxy); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                             const btCollisionObjectWrapper* wrap1, int part1, int index1) override;
    const std::vector<Collider*>& colliders() const { return _colliders; }

private:
    QueryFilter _filter;
    const btCollisionObject* _query;
    std::vector<Collider*> _colliders;
};

}  // namespace Engine::PhysicsDetail
