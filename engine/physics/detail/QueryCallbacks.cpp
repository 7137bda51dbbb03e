#include "engine/physics/detail/QueryCallbacks.h"

#include <algorithm>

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

}  // namespace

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
    if (!collider || r.m_hitFraction >= _best.fraction) return m_closestHitFraction;
    _best = {collider, r.m_collisionObject, r.m_hitFraction, _from.lerp(_to, r.m_hitFraction),
             WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace)};
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
}

btScalar ClosestSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    Collider* collider = _filter.Accept(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
    if (!collider || r.m_hitFraction >= _best.fraction) return m_closestHitFraction;
    _best = MakeHit(collider, r, normalInWorldSpace);
    m_closestHitFraction = r.m_hitFraction;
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
