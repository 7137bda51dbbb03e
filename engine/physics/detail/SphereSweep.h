#pragma once
// A sphere swept without turning against one collision shape, worked out from closest points instead of GJK.
// Spheres, capsules, boxes and triangle meshes are the shapes it knows. It advances along the path as Bullet's
// continuous convex cast does (each step by the gap over the approach speed, until the gap is within a
// thousandth of a unit, giving up when the path turns away from the shape), so it reports the same hits at the
// same fractions, normals and points to float precision, at a fraction of the cost: each step is one closest
// point on a box, segment, point or triangle instead of a GJK run.
#include <btBulletDynamicsCommon.h>

namespace Engine::PhysicsDetail {

class SphereSweep {
public:
    SphereSweep(btScalar radius, const btVector3& from, const btVector3& to);

    // Whether `shape` is one this sweep works out itself; any other goes to Bullet's own convex cast.
    static bool Handles(const btCollisionShape& shape);

    // Hands `result` the sweep's hit on `shape` placed at `pose` (for a mesh, each triangle's hit), with the
    // fraction, the world point on the shape's surface and the world normal facing the sphere, as Bullet's
    // object sweep does; only hits nearer than the result's closest fraction. `info` names the part hit (null:
    // none, a mesh names its triangles). The shape must be one `Handles` accepts.
    void Against(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                 btCollisionWorld::LocalShapeInfo* info, btCollisionWorld::ConvexResultCallback& result) const;

    btScalar radius() const { return _radius; }

private:
    btScalar _radius;
    btVector3 _from, _to;
};

}  // namespace Engine::PhysicsDetail
