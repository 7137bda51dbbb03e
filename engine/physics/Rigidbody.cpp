/*
 * Keeps a body's settings in its own fields and mirrors them into a Bullet body while it is
 * registered with a PhysicsWorld. OnEnable registers it, and OnDisable or the destructor removes
 * it. Setters store the value first and then tell the simulation or write to the Bullet body, so
 * they also work with no world. Forces and torques are only summed here, in pending fields, and
 * the body is woken.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine {

using PhysicsDetail::FromBt;
using PhysicsDetail::ToBt;

namespace {
// Null both without a record and with a record that holds no Bullet body yet.
btRigidBody* BulletBody(PhysicsDetail::BodyRecord* record) { return record ? record->body.get() : nullptr; }
// The body whose velocity is read or set, with a kinematic body's waiting derivation worked out first.
btRigidBody* BodyWithVelocity(PhysicsDetail::BodyRecord* record) {
    if (!record || !record->body) return nullptr;
    record->DeriveKinematicVelocity();
    return record->body.get();
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (_world) _world->simulation().Remove(*this);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the divisions by mass in AddForce finite: SetMass(0) stores 0.0001.
    _mass = std::max(1e-4f, mass);
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) { _drag = std::max(0.0f, drag); }

void Rigidbody::SetAngularDrag(float angularDrag) { _angularDrag = std::max(0.0f, angularDrag); }

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    // Bullet does not move a sleeping body, so without this a resting body would not react to the
    // change.
    WakeUp();
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same value again does not disturb the simulation.
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    SettingsChanged();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    SettingsChanged();
}

void Rigidbody::SettingsChanged() {
    if (_world) _world->simulation().SettingsChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    btRigidBody* body = BodyWithVelocity(_record);
    // Without a Bullet body the last value set is returned.
    return body ? FromBt(body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(Vector3 v) {
    _velocity = v;
    // A waiting kinematic derivation is settled before the new velocity is written, not after it.
    if (btRigidBody* body = BodyWithVelocity(_record)) {
        body->setLinearVelocity(ToBt(v));
        WakeUp();
    }
}

Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* body = BodyWithVelocity(_record);
    return body ? FromBt(body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    _angularVelocity = w;
    if (btRigidBody* body = BodyWithVelocity(_record)) {
        // With rotation frozen the Bullet body gets zero, while the field above keeps the
        // requested value.
        body->setAngularVelocity(ToBt(_freezeRotation ? Vector3{} : w));
        WakeUp();
    }
}

Vector3 Rigidbody::position() const { return transform().position(); }

Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::SetPosition(Vector3 p) {
    transform().SetPosition(p);
    // The Transform already holds the new pose when the simulation is told of the jump.
    if (_world) _world->simulation().Teleport(*this);
}

void Rigidbody::SetRotation(Quaternion q) {
    transform().SetRotation(q);
    if (_world) _world->simulation().Teleport(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Without a record the offset is zero and the result is the Transform's position. The offset
    // is rotated but not scaled: position (1, 0, 0), no rotation and offset (0, 2, 0) give (1, 2,
    // 0).
    Vector3 local = _record ? _record->centerOfMass : Vector3{};
    return transform().position() + transform().rotation() * local;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    switch (mode) {
        // Mass is divided out at the time of the call, so a later SetMass does not alter what is
        // already summed. A force of 10 on a mass of 2 adds 5.
        case ForceMode::Force: _pendingAcceleration += force / _mass; break;
        case ForceMode::Acceleration: _pendingAcceleration += force; break;
        case ForceMode::Impulse: _pendingVelocityChange += force / _mass; break;
        case ForceMode::VelocityChange: _pendingVelocityChange += force; break;
    }
    WakeUp();
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    // Unlike forces, the four modes keep separate sums, since nothing is divided by the inertia
    // here.
    switch (mode) {
        case ForceMode::Force: _pendingTorque += torque; break;
        case ForceMode::Acceleration: _pendingAngularAcceleration += torque; break;
        case ForceMode::Impulse: _pendingAngularImpulse += torque; break;
        case ForceMode::VelocityChange: _pendingAngularVelocityChange += torque; break;
    }
    WakeUp();
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* body = BulletBody(_record);
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    btRigidBody* body = BulletBody(_record);
    // The true argument makes Bullet skip its own test for static and kinematic bodies, so
    // kinematic ones are kept out here.
    if (body && !_isKinematic) body->activate(true);
}

void Rigidbody::OnEnable() {
    Runtime* runtime = Runtime::TryCurrent();
    // With no runtime or no physics service the body stays unregistered, with no exception, unlike
    // Physics::World().
    PhysicsWorld* world = runtime ? runtime->GetService<PhysicsWorld>() : nullptr;
    if (world) world->simulation().Add(*this, *world);
}

void Rigidbody::OnDisable() {
    if (_world) _world->simulation().Remove(*this);
}

}  // namespace Engine
