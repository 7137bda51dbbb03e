#include "engine/physics/detail/QueryCallbacks.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/TileTrees.h"

namespace Engine::PhysicsDetail {

namespace {

// For a compound, Bullet reports the child's index in the triangle slot of the local shape info.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : 0; }

btVector3 WorldNormal(const btCollisionObject* object, const btVector3& normal, bool normalInWorldSpace) {
    btVector3 n = normalInWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
    return n.fuzzyZero() ? n : n.normalized();
}

RawHit MakeHit(Collider* collider, btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    return {collider, r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal,
            WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace)};
}

// The walk's line: inverse direction (a large number on an axis the line does not move along), signs, length.
// A sweep too short to have a direction walks as a point, as in Bullet's sweep test; a ray always has one.
void SetLine(btBroadphaseRayCallback& line, const btVector3& from, const btVector3& to, bool pointWhenTiny) {
    const btVector3 offset = to - from;
    const btVector3 dir = pointWhenTiny && offset.fuzzyZero() ? btVector3(0, 0, 0) : offset.normalized();
    for (int i = 0; i < 3; ++i) {
        line.m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        line.m_signs[i] = line.m_rayDirectionInverse[i] < 0;
    }
    line.m_lambda_max = dir.dot(offset);
}

btTransform At(const btVector3& origin) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(origin);
    return t;
}

// Whether a hit at `fraction` on `collider` beats the best so far: nearer, or as near on a collider registered
// earlier, so that which of two colliders at one distance is reported does not hang on the walk's order.
bool Nearer(btScalar fraction, const Collider& collider, const RawHit& best) {
    if (!best.collider) return fraction < best.fraction;
    if (fraction != best.fraction) return fraction < best.fraction;
    return collider.serial() < best.collider->serial();
}

// Bullet passes on only hits nearer than the closest fraction so far; one step beyond the best lets hits at the
// same distance through to settle ties.
btScalar JustBeyond(btScalar fraction) { return std::nextafter(fraction, btScalar(2)); }

// A sweep's shape touches a compound's part only within this much more than its own reach of the part's box
// (Bullet's sweeps report a touch within a thousandth of a unit).
constexpr btScalar PartSlack = 0.05f;

// How far beyond the nearest hit so far a walk still opens tree nodes, for a line `length` long. A ray's hit lies
// on the surface, inside every box around it, so only rounding needs room; a sweep stops up to a thousandth of
// a unit short of the surface, which a path grazing a shape takes a longer stretch to close.
btScalar RaySlack(btScalar length) { return btScalar(0.1) + length * btScalar(1e-4); }
btScalar SweepSlack(btScalar length) { return btScalar(0.5) + length * btScalar(1e-3); }

// Whether the segment from `from` to `to` meets the box.
bool SegmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& min, const btVector3& max) {
    btScalar enter = 0, leave = 1;
    for (int a = 0; a < 3; ++a) {
        const btScalar d = to[a] - from[a];
        if (d == 0) {
            if (from[a] < min[a] || from[a] > max[a]) return false;
            continue;
        }
        btScalar t0 = (min[a] - from[a]) / d, t1 = (max[a] - from[a]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Hands a compound part's hits on to the query's callback under the part's index, as Bullet's compound sweep does.
class PartResult : public btCollisionWorld::ConvexResultCallback {
public:
    PartResult(int index, btCollisionWorld::ConvexResultCallback& result) : _index(index), _result(result) {
        m_closestHitFraction = result.m_closestHitFraction;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return _result.needsCollision(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = _index;
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar fraction = _result.addSingleResult(r, normalInWorldSpace);
        m_closestHitFraction = _result.m_closestHitFraction;
        return fraction;
    }

private:
    int _index;
    btCollisionWorld::ConvexResultCallback& _result;
};

// A ray's hits on a mesh's triangles handed to the query's callback as Bullet's world ray test hands them: the
// triangle's index as the shape part, the normal turned into the world.
class MeshRayHits : public btTriangleRaycastCallback {
public:
    MeshRayHits(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                btCollisionWorld::RayResultCallback& result)
        : btTriangleRaycastCallback(from, to, result.m_flags), _object(object), _result(result) {
        m_hitFraction = result.m_closestHitFraction;
    }
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        btCollisionWorld::LocalRayResult hit(&_object, &info, _object.getWorldTransform().getBasis() * normal, fraction);
        return _result.addSingleResult(hit, true);
    }

private:
    const btCollisionObject& _object;
    btCollisionWorld::RayResultCallback& _result;
};

}  // namespace

RayLine::RayLine(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
    : _from(At(from)), _to(At(to)), _result(result) {
    SetLine(*this, from, to, false);
    SetNearest(&_result.m_closestHitFraction, RaySlack(m_lambda_max));
    SetBodiesFirst(false);  // the game's long rays mostly end on the terrain
}

bool RayLine::process(const btBroadphaseProxy* proxy) {
    if (_result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!_result.needsCollision(object->getBroadphaseHandle())) return true;
    btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        AgainstMesh(*object, *static_cast<btBvhTriangleMeshShape*>(shape));
    else
        btCollisionWorld::rayTestSingle(_from, _to, object, shape, object->getWorldTransform(), _result);
    return true;
}

// Bullet's ray test against a mesh, in the mesh's frame, except that the mesh's tree is walked only up to the
// reach of the nearest hit so far: the triangles beyond could only give hits the query no longer takes. Each
// triangle met is tested against the whole ray, so the hits are Bullet's to the last bit.
void RayLine::AgainstMesh(const btCollisionObject& object, btBvhTriangleMeshShape& mesh) {
    const btTransform toMesh = object.getWorldTransform().inverse();
    const btVector3 from = toMesh * _from.getOrigin(), to = toMesh * _to.getOrigin();
    MeshRayHits triangles(from, to, object, _result);
    const btScalar reach = m_lambda_max > 0 ? Reach() / m_lambda_max : 1;
    const btVector3 walkTo = reach < 1 ? from.lerp(to, reach) : to;
    // A tile's bins meet the very leaves its tree's walk meets, in the same order, from the cells under the ray.
    if (const TileGrid* grid = GridOf(mesh); grid && grid->Raycast(*mesh.getMeshInterface(), triangles, from, walkTo))
        return;
    mesh.performRaycast(&triangles, from, walkTo);
}

SweepLine::SweepLine(const btSphereShape& sphere, const btTransform& from, const btTransform& to, QueryFilter filter,
                     btCollisionWorld::ConvexResultCallback& result)
    : _sphere(sphere), _sweep(sphere.getRadius(), from.getOrigin(), to.getOrigin()), _from(from), _to(to),
      _filter(filter), _result(result) {
    btTransform still;
    still.setIdentity();
    btVector3 min;
    sphere.getAabb(still, min, _extent);
    _reach = _extent + btVector3(PartSlack, PartSlack, PartSlack);
    SetLine(*this, from.getOrigin(), to.getOrigin(), true);
    SetNearest(&_result.m_closestHitFraction, SweepSlack(m_lambda_max));
    SetBodiesFirst(true);  // the wide sweeps along a line of sight mostly end on a unit
}

bool SweepLine::process(const btBroadphaseProxy* proxy) {
    if (_result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!_result.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound())
        SweepParts(*object, *static_cast<const btCompoundShape*>(shape));
    else if (SphereSweep::Handles(*shape))
        _sweep.Against(*object, *shape, object->getWorldTransform(), nullptr, _result);
    else
        btCollisionWorld::objectQuerySingle(&_sphere, _from, _to, object, shape, object->getWorldTransform(),
                                            _result, 0);
    return true;
}

void SweepLine::SweepParts(const btCollisionObject& object, const btCompoundShape& compound) {
    const ObjectRecord* record = RecordOf(&object);
    const btTransform& pose = object.getWorldTransform();
    btCollisionObjectWrapper whole(nullptr, &compound, &object, pose, -1, -1);
    // Only the part of the path up to the best hit so far can still give a hit the query takes.
    const btVector3 end = _from.getOrigin().lerp(_to.getOrigin(), std::min<btScalar>(1, _result.m_closestHitFraction));
    // The bodies' tree holds a body by a box 2 m wider than its own: a path through that margin alone meets none
    // of its parts.
    if (const btBroadphaseProxy* proxy = object.getBroadphaseHandle())
        if (!SegmentMeetsBox(_from.getOrigin(), end, proxy->m_aabbMin - _reach, proxy->m_aabbMax + _reach)) return;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const Collider* collider = record ? record->ColliderAt(i) : nullptr;
        if (!collider || !Accepts(*collider, _filter.mask, _filter.triggers)) continue;
        const btCollisionShape* shape = compound.getChildShape(i);
        const btTransform partPose = pose * compound.getChildTransform(i);
        btVector3 min, max;
        shape->getAabb(partPose, min, max);
        if (!SegmentMeetsBox(_from.getOrigin(), end, min - _reach, max + _reach)) continue;
        PartResult part(i, _result);
        if (SphereSweep::Handles(*shape)) {
            _sweep.Against(object, *shape, partPose, nullptr, part);
            continue;
        }
        btCollisionObjectWrapper wrap(&whole, shape, &object, partPose, -1, i);
        btCollisionWorld::objectQuerySingleInternal(&_sphere, _from, _to, &wrap, part, 0);
    }
}

bool QueryFilter::Wants(const btBroadphaseProxy* proxy) const {
    const ObjectRecord* record = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return record && record->AnyAccepted(mask, triggers);
}

Collider* QueryFilter::Accept(const btCollisionObject* object, int childIndex) const {
    const ObjectRecord* record = RecordOf(object);
    Collider* collider = record ? record->ColliderAt(childIndex) : nullptr;
    return collider && Accepts(*collider, mask, triggers) ? collider : nullptr;
}

ClosestRayCallback::ClosestRayCallback(QueryFilter filter, const btVector3& from, const btVector3& to)
    : _filter(filter), _from(from), _to(to) {}

btScalar ClosestRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    Collider* collider = _filter.Accept(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
    if (!collider || !Nearer(r.m_hitFraction, *collider, _best)) return m_closestHitFraction;
    _best = {collider, r.m_collisionObject, r.m_hitFraction, _from.lerp(_to, r.m_hitFraction),
             WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace)};
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = JustBeyond(r.m_hitFraction);
    return m_closestHitFraction;
}

btScalar AnyRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool) {
    if (!_filter.Accept(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo))) return m_closestHitFraction;
    _hit = true;
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = 0;  // nothing further is wanted: the walk and the narrowphase stop here
    return 0;
}

btScalar ClosestSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    Collider* collider = _filter.Accept(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
    if (!collider || !Nearer(r.m_hitFraction, *collider, _best)) return m_closestHitFraction;
    if (_takes && !(*_takes)(*collider)) return m_closestHitFraction;
    _best = MakeHit(collider, r, normalInWorldSpace);
    m_closestHitFraction = JustBeyond(r.m_hitFraction);
    return m_closestHitFraction;
}

btScalar AllSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    Collider* collider = _filter.Accept(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
    if (!collider) return m_closestHitFraction;
    auto it = std::find_if(_hits.begin(), _hits.end(), [collider](const RawHit& h) { return h.collider == collider; });
    if (it == _hits.end())
        _hits.push_back(MakeHit(collider, r, normalInWorldSpace));
    else if (r.m_hitFraction < it->fraction)
        *it = MakeHit(collider, r, normalInWorldSpace);
    // Returning the unchanged fraction keeps Bullet reporting hits beyond this one.
    return m_closestHitFraction;
}

btScalar OverlapCallback::addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                                          int index0, const btCollisionObjectWrapper* wrap1, int, int index1) {
    if (point.getDistance() > 0) return 0;  // close, but not touching
    const bool queryIsFirst = wrap0->getCollisionObject() == _query;
    const btCollisionObject* other = queryIsFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
    Collider* collider = _filter.Accept(other, queryIsFirst ? index1 : index0);
    if (collider && std::find(_colliders.begin(), _colliders.end(), collider) == _colliders.end())
        _colliders.push_back(collider);
    return 0;
}

}  // namespace Engine::PhysicsDetail
