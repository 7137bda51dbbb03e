#pragma once
// Triangle approximations of the primitive shapes in world space, for navigation baking and debugging. Every
// triangle (a, b, c) is wound so that Cross(b − a, c − a) points out of the shape.
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine::PhysicsDetail {

// A box given in a local space (centre and half extents there) mapped to the world by `localToWorld`.
void AppendBoxTriangles(const Matrix4x4& localToWorld, Vector3 center, Vector3 halfExtents,
                        std::vector<Vector3>& vertices, std::vector<int>& indices);
// A capsule along the local y axis of `rotation`: two hemispheres of `radius` whose centres lie
// `cylinderHalfHeight` above and below `center`. A zero half height gives a sphere.
void AppendCapsuleTriangles(Vector3 center, Quaternion rotation, float radius, float cylinderHalfHeight,
                            std::vector<Vector3>& vertices, std::vector<int>& indices);

}  // namespace Engine::PhysicsDetail
