#include "engine/physics/detail/QueryCallbacks.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"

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

}  // namespace

RayLine::RayLine(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
    : _from(At(from)), _to(At(to)), _result(result) {
    SetLine(*this, from, to, false);
}

bool RayLine::process(const btBroadphaseProxy* proxy) {
    if (_result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (_result.needsCollision(object->getBroadphaseHandle()))
        btCollisionWorld::rayTestSingle(_from, _to, object, object->getCollisionShape(), object->getWorldTransform(),
                                        _result);
    return true;
}

SweepLine::SweepLine(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                     btCollisionWorld::ConvexResultCallback& result)
    : _shape(shape), _from(from), _to(to), _result(result) {
    SetLine(*this, from.getOrigin(), to.getOrigin(), true);
}

bool SweepLine::process(const btBroadphaseProxy* proxy) {
    if (_result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (_result.needsCollision(object->getBroadphaseHandle()))
        btCollisionWorld::objectQuerySingle(&_shape, _from, _to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), _result, 0);
    return true;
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

btScalar ClosestSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    Collider* collider = _filter.Accept(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
    if (!collider || !Nearer(r.m_hitFraction, *collider, _best)) return m_closestHitFraction;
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
