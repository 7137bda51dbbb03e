#pragma once
// A sphere of `radius` around `center` (local units; the radius scales with the largest axis of the object's
// world scale).
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, Vector3 center = {}) : _radius(radius), _center(center) {}

    float radius() const { return _radius; }
    void SetRadius(float radius);
    Vector3 center() const override { return _center; }
    void SetCenter(Vector3 center);

    void CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const override;

private:
    float _radius = 0.5f;
    Vector3 _center;
};

}  // namespace Engine
