/*
 * Derives one set of world dimensions from radius, height and scale, and uses it for both the
 * collected triangles and the Bullet shape, so the two describe the same capsule.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/ShapeTriangles.h"

namespace Engine {

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 center) {
    _center = center;
    ShapeChanged();
}

// Splits the capsule into a radius and half the length of its straight part. Radius 0.5 and height
// 2 at scale (1, 2, 3) give r = 1.5, a half height of 2 and so a straight half of 0.5.
CapsuleCollider::Dimensions CapsuleCollider::Scaled(Vector3 lossyScale) const {
    Vector3 s = PhysicsDetail::Abs(lossyScale);
    float r = std::max(1e-4f, std::fabs(_radius) * std::max(s.x, s.z));
    float halfHeight = 0.5f * std::fabs(_height) * s.y;
    return {r, std::max(0.0f, halfHeight - r)};
}

void CapsuleCollider::CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    Dimensions d = Scaled(transform().lossyScale());
    PhysicsDetail::AppendCapsuleTriangles(transform().TransformPoint(_center), transform().rotation(), d.radius,
                                          d.cylinderHalfHeight, vertices, indices);
}

void CapsuleCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const {
    Dimensions d = Scaled(lossyScale);
    float r = d.radius, h = d.cylinderHalfHeight;
    // Bullet's capsule height is the distance between the cap centres, without the caps, hence 2h.
    if (h > 0)
        out.shape = std::make_unique<btCapsuleShape>(r, 2.0f * h);
    else
        out.shape = std::make_unique<btSphereShape>(r);
    // Cylinder plus the two caps as one sphere; with h = 0 this is the sphere's volume.
    out.volume = Mathf::PI * r * r * (2.0f * h + 4.0f / 3.0f * r);
}

}  // namespace Engine
