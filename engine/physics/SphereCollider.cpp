/*
 * Feeds one scaled sphere both to the simulation, as a Bullet shape with its volume, and to
 * callers that want world-space triangles.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/ShapeTriangles.h"

namespace Engine {

namespace {
// A radius of 0.5 under scale (1, -3, 2) gives 1.5; zero radius or scale still yields 1e-4.
float ScaledRadius(float radius, Vector3 lossyScale) {
    return std::max(1e-4f, std::fabs(radius) * PhysicsDetail::MaxComponent(PhysicsDetail::Abs(lossyScale)));
}
}  // namespace

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    // A capsule with zero length is a sphere.
    PhysicsDetail::AppendCapsuleTriangles(transform().TransformPoint(_center), transform().rotation(),
                                          ScaledRadius(_radius, transform().lossyScale()), 0.0f, vertices, indices);
}

void SphereCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const {
    float r = ScaledRadius(_radius, lossyScale);
    out.shape = std::make_unique<btSphereShape>(r);
    // Uses the scaled radius, so 1.5 gives about 14.14.
    out.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
}

}  // namespace Engine
