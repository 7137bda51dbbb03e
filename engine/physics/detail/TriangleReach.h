#pragma once
// A quick check that a convex shape cannot touch a mesh triangle: the mesh test hands every triangle whose box meets
// the shape's box to the general convex search (GJK, thousands of instructions each), most of them for a large box
// lying on uneven ground beside or below its faces. Only the physics library's sources include this header.
#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>

namespace Engine::PhysicsDetail {

// Whether the shape (with its margin) and the triangle (with its margin) are farther apart than `reach` along the
// triangle's normal or, for a box, along one of the box's axes: then no contact point within `reach` exists.
bool TriangleOutOfReach(const btConvexShape& shape, const btTransform& shapePose, const btTriangleShape& triangle,
                        const btTransform& trianglePose, btScalar reach);

}  // namespace Engine::PhysicsDetail
