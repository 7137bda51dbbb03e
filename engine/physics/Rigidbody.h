#pragma once
// A rigid body: the object (and the colliders on it and its children) moves under gravity, forces and contacts,
// and its pose is written back to the Transform after every physics step. Velocities are in world space, the
// angular velocity in radians per second. Drag works as velocity × 1 / (1 + drag · Δt) per step (angular drag
// likewise on the angular velocity). Setting the Transform directly teleports the body at the next step;
// SetPosition/SetRotation teleport it at once. A kinematic body is moved only by its Transform and pushes
// dynamic bodies out of its way. The centre of mass is the volume-weighted centre of its convex colliders.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

class PhysicsWorld;

namespace PhysicsDetail {
struct BodyRecord;
class Simulation;
}  // namespace PhysicsDetail

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void SetMass(float mass);  // clamped to at least 1e-4 kg
    float drag() const { return _drag; }
    void SetDrag(float drag);  // negative values count as 0
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    bool freezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second about world axes
    void SetAngularVelocity(Vector3 w);

    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    // The centre of mass in world space.
    Vector3 worldCenterOfMass() const;

    // Accumulated until the next physics step; ignored by kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // The object's world pose before and after the last physics step that moved this (dynamic) body; the two are
    // equal while it rests. Only the renderer reads them, to draw the body between its steps.
    struct StepPoses {
        Vector3 fromPosition;
        Quaternion fromRotation;
        Vector3 toPosition;
        Quaternion toRotation;
    };
    const StepPoses& stepPoses() const { return _stepPoses; }

    // A body that has rested for a while sleeps until something touches it or game code moves it.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsDetail::Simulation;
    void SettingsChanged();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _freezeRotation = false;

    // The state kept while no physics body exists (before registration or while disabled).
    Vector3 _velocity;
    Vector3 _angularVelocity;

    // Changes gathered for the next step: linear ones as velocity change per second and at once, angular ones
    // as torque or angular impulse (divided by the inertia at the step) and as direct angular velocity change.
    Vector3 _pendingAcceleration;
    Vector3 _pendingVelocityChange;
    Vector3 _pendingTorque;
    Vector3 _pendingAngularImpulse;
    Vector3 _pendingAngularAcceleration;
    Vector3 _pendingAngularVelocityChange;

    StepPoses _stepPoses;

    PhysicsWorld* _world = nullptr;
    PhysicsDetail::BodyRecord* _record = nullptr;
};

}  // namespace Engine
