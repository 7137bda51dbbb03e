#pragma once
// The simulation's bookkeeping for every registered collider and rigid body, and what a Bullet collision
// object's user pointer refers to. Only the physics library's sources include this header.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Engine::PhysicsDetail {

// A collider's collision shape and the storage it refers to.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> meshVertices;  // x, y, z per vertex, scaled to the object's world scale
    std::vector<int> meshIndices;        // a large mesh's triangles grouped tile by tile
    // A mesh's triangle lists and trees: one for a small mesh (then it is `shape`), one per tile of a large one
    // (then `shape` is empty and each tile stands in the world as a collision object of its own, so the
    // broadphase pairs a body only with the tiles it overlaps).
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshInterfaces;
    std::vector<std::unique_ptr<btCollisionShape>> meshParts;
    float volume = 0;  // weight of the shape in its body's centre of mass
};

// Broadphase groups. Each object kind pairs only with kinds that can produce a report or a response: static
// geometry never pairs with static geometry, kinematic bodies, or static triggers.
enum FilterGroup : int {
    DynamicGroup = 1,
    StaticGroup = 2,
    KinematicGroup = 4,        // kinematic bodies and solid mesh colliders that follow a body
    StaticTriggerGroup = 8,
    MovingTriggerGroup = 16,   // triggers that belong to a rigid body
};
int FilterMaskFor(int group);

struct BodyRecord;
struct ColliderRecord;

// What a Bullet collision object's user pointer refers to: a rigid body's compound or a standalone collider.
struct ObjectRecord {
    BodyRecord* body = nullptr;
    ColliderRecord* collider = nullptr;
    // The largest distance at which Bullet keeps a contact point for this object's shape (it grows with the shape's
    // size; for a standalone collider of several objects, the largest of theirs).
    btScalar breakingThreshold = BT_LARGE_FLOAT;

    // The collider behind a hit or contact on child `childIndex` (ignored for standalone colliders); may be null
    // for a compound child removed since the last rebuild.
    Collider* ColliderAt(int childIndex) const;
    // The rigid body this object moves with, or null for static geometry.
    BodyRecord* Owner() const;
    // Whether any collider of this object may be reported by a query with this mask and trigger option.
    bool AnyAccepted(LayerMask mask, QueryTriggers triggers) const;
    // The layers of its colliders, as they are now.
    LayerMask LayersNow() const;
};

// Whether some collider of one object is on a layer that makes contact with a layer of the other's colliders.
bool LayersMakeContact(const ObjectRecord& object0, const ObjectRecord& object1);
// Whether two colliders' layers make contact (true when either is unknown).
bool LayersMakeContact(const Collider* collider0, const Collider* collider1);

bool Accepts(const Collider& collider, LayerMask mask, QueryTriggers triggers);
// The shapes a standalone collider puts into the world: its shape, or the tiles of a large mesh.
std::vector<btCollisionShape*> StandaloneShapes(const ShapeBuild& build);
ObjectRecord* RecordOf(const btCollisionObject* object);

struct ColliderRecord {
    Collider* collider = nullptr;
    ShapeBuild shape;
    Vector3 builtScale;      // the lossy scale the shape was built for
    bool shapeDirty = true;  // parameters changed since the shape was built
    bool needsResolve = true;  // the owning body has to be looked up again
    Transform* parentSeen = nullptr;  // the parent at the last lookup, to notice re-parenting

    BodyRecord* owner = nullptr;  // the rigid body it belongs to, or null

    // Part of the owner's compound: its frame relative to the body's object (unscaled), as last built.
    bool inCompound = false;
    Vector3 builtLocalPosition;
    Quaternion builtLocalRotation;
    std::uint64_t checkedVersion = 0;  // its Transform's world version when the frame was last found unchanged
    // For a collider on a direct child of the body's object: its local placement and the body's scale when its
    // frame was last found as built (valid until the compound is laid out again).
    bool localChecked = false;
    Vector3 checkedLocalPosition;
    Quaternion checkedLocalRotation;
    Vector3 checkedLocalScale;
    Vector3 checkedBodyScale;

    // Standalone: its own collision objects (static geometry, triggers, mesh colliders): one, or one per tile of
    // a large mesh, all pointing at objectRecord.
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    ObjectRecord objectRecord;
    Matrix4x4 pushedMatrix;  // the Transform's matrix when its pose was last pushed
};

// A body's world position and rotation when its pose was last pushed to Bullet or written back from it. A push
// reads only these two (the scale goes through the children's frames), so a Transform still holding them bit for
// bit needs no push, and telling needs no world matrix.
struct PushedPose {
    Vector3 position;
    Quaternion rotation;
    bool Same(Vector3 p, Quaternion q) const {
        return std::memcmp(&p, &position, sizeof p) == 0 && std::memcmp(&q, &rotation, sizeof q) == 0;
    }
};

// A body's bounds at one pose (without the contact margin), used again while the body is at that pose with the
// same shape.
struct BoundsMemo {
    btTransform pose;
    btVector3 min, max;
    bool valid = false;
};

struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // the shape while the body has no convex collider
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children;  // compound child index → collider (null once removed)
    Vector3 centerOfMass;                   // in the object's unscaled local frame
    PushedPose pushed;                      // the Transform's pose when it was last pushed or written
    // The Transform's world version when the children's frames were last found unchanged (none yet: max).
    std::uint64_t childrenCheckedVersion = UINT64_MAX;
    Vector3 preStepVelocity;
    btTransform stepStart;  // the body's pose before the current step
    std::vector<ShapeBuild> retiredShapes;  // shapes of removed children, still in the compound until rebuilt
    bool compoundDirty = true;
    bool builtKinematic = false;  // whether the Bullet body was set up as kinematic
    bool restingWritten = false;  // the pose of the sleeping body has been written back once
    bool settingsDirty = true;
    bool inWorld = false;
    // The body's one collider sits at its centre of mass unturned, so Bullet gets the collider's shape itself
    // instead of a compound of one: a pair then runs its convex test directly, without the compound's
    // per-child tree walk (two bodies of one collider each would otherwise meet as compound against compound).
    bool direct = false;
    // Steps in which Bullet still derives a kinematic body's velocity from its motion: two after each push (the
    // step that moves it and the one that finds it still), then none until it moves again.
    int kinematicSaves = 2;
    // Bullet derives a kinematic body's velocity from the pose it had at the last derivation and its pose now. A
    // step only records that derivation (the pose it starts from; the pose it ends at becomes the body's
    // interpolation pose, as Bullet leaves it); the velocity is worked out when something reads it: game code, a
    // contact report or the contact solver. Most kinematic units touch nothing that moves and are never read.
    btTransform kinematicFrom;
    btScalar kinematicStep = 0;
    bool kinematicPending = false;
    // The compound's children as the fast-body clamp sees them: each one's inner sphere radius, the smallest of
    // them, and the farthest child origin from the centre of mass (measured when the compound is laid out).
    std::vector<float> innerRadii;
    float smallestInnerRadius = 0;
    float childReach = 0;
    // The static and kinematic surfaces the broadphase paired the body with in clamp pass `partnersPass` (none in
    // any later pass until it lists them again).
    std::vector<const btDbvtProxy*> surfacePartners;
    std::uint64_t partnersPass = 0;
    // The bounds the last refresh measured at the pose it ended with (forgotten when the shape changes).
    BoundsMemo bounds;
    ObjectRecord objectRecord;

    bool IsDynamic() const { return !builtKinematic; }
    // Records Bullet's velocity derivation of a kinematic body for a step of `timeStep`.
    void DeferKinematicVelocity(btScalar timeStep);
    // Derives a recorded velocity now, as Bullet would have at the step (nothing when none is waiting).
    void DeriveKinematicVelocity() {
        if (kinematicPending) DeriveDeferredVelocity();
    }
    // The body's linear velocity as it is or as the waiting derivation makes it, without deriving the turn.
    btVector3 LinearVelocity() const;
    // The object's pose from the body's pose (taking the centre-of-mass offset out).
    void ObjectPose(Vector3& position, Quaternion& rotation) const;
    btTransform BodyTransformFor(Vector3 objectPosition, Quaternion objectRotation) const;

private:
    void DeriveDeferredVelocity();
};

}  // namespace Engine::PhysicsDetail
