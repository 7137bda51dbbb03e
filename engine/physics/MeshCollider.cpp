#include "engine/physics/MeshCollider.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/Records.h"

namespace Engine {

MeshCollider::MeshCollider(std::vector<Vector3> vertices, std::vector<int> indices) {
    Validate(vertices, indices);
    _vertices = std::move(vertices);
    _indices = std::move(indices);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    Validate(vertices, indices);
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    ShapeChanged();
}

void MeshCollider::Validate(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh index count is not a multiple of 3: " + std::to_string(indices.size()));
    for (int i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            throw std::invalid_argument("mesh index out of range: " + std::to_string(i));
}

void MeshCollider::CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    const int base = static_cast<int>(vertices.size());
    for (Vector3 v : _vertices) vertices.push_back(m.MultiplyPoint3x4(v));
    for (int i : _indices) indices.push_back(base + i);
}

void MeshCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const {
    if (_indices.empty()) return;  // nothing to collide with
    out.meshVertices.reserve(_vertices.size() * 3);
    for (Vector3 v : _vertices) {
        Vector3 s = Vector3::Scale(v, lossyScale);
        out.meshVertices.insert(out.meshVertices.end(), {s.x, s.y, s.z});
    }
    out.meshIndices = _indices;
    out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(_vertices.size()), out.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // A tree of plain float boxes: it takes more memory than quantised boxes but builds in about two thirds of
    // the time, which is most of a large terrain's setup.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), false, true);
    out.volume = 0;
}

}  // namespace Engine
