#pragma once
// A triangle mesh given in the object's local space (vertices, and three indices per triangle). It is static
// collision geometry: without a Rigidbody it stays where its Transform puts it; under a Rigidbody it follows
// the body's object without adding to the body's shape or mass. Rays hit its triangles from the front only,
// the side Cross(b − a, c − a) points to; sweeps, overlaps and contacts see both sides.
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    // Throws std::invalid_argument when the index count is not a multiple of 3 or an index is out of range.
    MeshCollider(std::vector<Vector3> vertices, std::vector<int> indices);

    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<int>& indices() const { return _indices; }

    bool IsConvex() const override { return false; }
    void CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const override;

private:
    static void Validate(const std::vector<Vector3>& vertices, const std::vector<int>& indices);

    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
};

}  // namespace Engine
