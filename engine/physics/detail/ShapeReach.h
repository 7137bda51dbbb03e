#pragma once
// Quick checks that two shapes cannot touch, before Bullet's general convex search (GJK, thousands of instructions
// each): the mesh test hands it every triangle whose box meets the shape's box, most of them, for a large box lying
// on uneven ground, beside or below its faces; a capsule by a long turned box (a wing) meets its box far from it.
// Only the physics library's sources include this header.
#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>

namespace Engine::PhysicsDetail {

// Whether the shape (with its margin) and the triangle (with its margin) are farther apart than `reach` along the
// triangle's normal or, for a box, along one of the box's axes: then no contact point within `reach` exists.
bool TriangleOutOfReach(const btConvexShape& shape, const btTransform& shapePose, const btTriangleShape& triangle,
                        const btTransform& trianglePose, btScalar reach);

// Whether one of the shapes is a box and the other (margin included) lies beyond one of the box's faces by more
// than `reach`: then no contact point within `reach` exists.
bool BesideABox(const btConvexShape& shape0, const btTransform& pose0, const btConvexShape& shape1,
                const btTransform& pose1, btScalar reach);

}  // namespace Engine::PhysicsDetail
