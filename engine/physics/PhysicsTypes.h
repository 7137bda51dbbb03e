#pragma once
// Plain value types of the physics API: query options, hits and collision reports.
#include <array>
#include <functional>

#include "engine/math/Vector.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// Which colliders a query may report, beyond its mask and trigger option.
using ColliderPredicate = std::function<bool(const Collider&)>;

// How Rigidbody::AddForce reads its vector: a force (N, over the step), an acceleration (m/s², over the step),
// an impulse (N·s, at once) or a velocity change (m/s, at once). Applied at the next physics step.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// One hit of a ray or sphere cast. `distance` is how far the ray or the sphere's centre travelled; a sweep that
// starts inside a collider reports distance 0, the cast's origin as the point and the reversed cast direction
// as the normal.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, null for static colliders
};

// One contact between two colliders, seen from the collider that receives the report.
struct ContactPoint {
    Vector3 point;       // midway between the two surfaces
    Vector3 normal;      // unit vector from the other collider toward this one
    float separation = 0;  // negative while the surfaces overlap
};

// Passed to OnCollisionEnter of every component of both objects (the collider's object and, when different, the
// object of its attached rigid body). The fields describe the OTHER side.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object; gameObject->layer() is its layer
    Rigidbody* rigidbody = nullptr;    // the other collider's attached rigid body, or null
    Collider* thisCollider = nullptr;  // the receiving side's collider
    // Velocity of the other body relative to this one just before the step that brought them into contact
    // (other − this; static colliders count as still).
    Vector3 relativeVelocity;
    std::array<ContactPoint, 4> contacts{};
    int contactCount = 0;

    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
    Vector3 normal() const { return contactCount > 0 ? contacts[0].normal : Vector3{}; }
    Vector3 point() const { return contactCount > 0 ? contacts[0].point : Vector3{}; }
};

}  // namespace Engine
