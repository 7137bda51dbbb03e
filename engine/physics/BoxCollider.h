#pragma once
// A box: `size` along the object's local axes, centred at `center` (both in local units, scaled by the
// object's world scale).
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size, Vector3 center = {}) : _size(size), _center(center) {}

    Vector3 size() const { return _size; }
    void SetSize(Vector3 size);
    Vector3 center() const override { return _center; }
    void SetCenter(Vector3 center);

    void CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const override;

private:
    Vector3 _size = Vector3::one();
    Vector3 _center;
};

}  // namespace Engine
