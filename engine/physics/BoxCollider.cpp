/*
 * Turns a local size and center into world triangles and into a Bullet box shape. Both take the
 * absolute size, so negative sizes give the same box, and each setter reports the change through
 * ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/ShapeTriangles.h"

namespace Engine {

void BoxCollider::SetSize(Vector3 size) {
    _size = size;
    ShapeChanged();
}

void BoxCollider::SetCenter(Vector3 center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    // The size goes in unscaled because the matrix already carries the world scale.
    PhysicsDetail::AppendBoxTriangles(transform().localToWorldMatrix(), _center, PhysicsDetail::Abs(_size) * 0.5f,
                                      vertices, indices);
}

void BoxCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const {
    Vector3 half = PhysicsDetail::Abs(Vector3::Scale(_size, lossyScale)) * 0.5f;
    half = Vector3::Max(half, {1e-4f, 1e-4f, 1e-4f});
    // With a smallest half extent of 0.05 the margin below is 0.01; from 0.2 upward it stays at
    // 0.04.
    auto box = std::make_unique<btBoxShape>(PhysicsDetail::ToBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
    out.shape = std::move(box);
    out.volume = 8.0f * half.x * half.y * half.z;
}

}  // namespace Engine
