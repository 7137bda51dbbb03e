#pragma once
// The base of every collider. A collider is on the layer of its scene object. With a Rigidbody on its object or
// on a parent (the nearest one wins) it is part of that body: convex colliders (box, sphere, capsule) join the
// body's compound shape at their offset from the body, trigger and mesh colliders follow the body without
// adding to its mass. Without a body it is static collision geometry that moves only when its Transform is set.
// Colliders take part in physics while they are enabled on an active object and a PhysicsWorld service exists.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

namespace PhysicsDetail {
struct ShapeBuild;
struct ColliderRecord;
class Simulation;
}  // namespace PhysicsDetail

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports OnTriggerEnter instead of colliding; queries skip it with QueryTriggers::Ignore.
    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    // The Rigidbody on this object or its nearest parent that has a live one; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The layer of this collider's object.
    int layer() const;

    // Appends world-space triangles approximating this collider's surface: 12 for a box, a coarse mesh for
    // spheres and capsules, the mesh's own triangles for a mesh. Indices refer to `vertices` (which may already
    // hold others' vertices); each triangle (a, b, c) is wound so that Cross(b − a, c − a) points outward
    // (for a mesh: as its indices are given).
    virtual void CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

    // ---- engine use (the physics world) ----
    // Offset of the shape's centre from the object's origin, in the object's local space.
    virtual Vector3 center() const { return {}; }
    // Convex colliders can join a rigid body's compound shape; mesh colliders cannot.
    virtual bool IsConvex() const { return true; }
    // Builds the collision shape for the given world scale of the object.
    virtual void BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const = 0;
    // Registration order, used to keep query results and contact reports in a stable order.
    std::uint64_t serial() const { return _serial; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Subclasses call this when a shape parameter changed; the world rebuilds the shape before its next use.
    void ShapeChanged();

private:
    friend class PhysicsDetail::Simulation;

    bool _isTrigger = false;
    std::uint64_t _serial = 0;
    PhysicsWorld* _world = nullptr;
    PhysicsDetail::ColliderRecord* _record = nullptr;
};

}  // namespace Engine
