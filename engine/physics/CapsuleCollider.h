#pragma once
// A capsule along the object's local y axis: total `height` (caps included) and `radius`, centred at `center`.
// The radius scales with the larger of the x and z world scales, the height with the y scale; a height below
// twice the radius gives a sphere.
#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, Vector3 center = {})
        : _radius(radius), _height(height), _center(center) {}

    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    Vector3 center() const override { return _center; }
    void SetCenter(Vector3 center);

    void CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const override;

private:
    struct Dimensions {
        float radius;
        float cylinderHalfHeight;
    };
    Dimensions Scaled(Vector3 lossyScale) const;

    float _radius = 0.5f;
    float _height = 2.0f;
    Vector3 _center;
};

}  // namespace Engine
