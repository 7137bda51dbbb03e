#pragma once
// Finds the collider pairs that began touching in a step. A pair touches while any contact manifold between
// them holds a point (Bullet keeps points until the surfaces are a small distance apart), so a resting contact
// is reported once and a pair that keeps touching is not reported again.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Weak.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/Records.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Engine::PhysicsDetail {

// One pair that began touching; `forA` describes B and goes to A's side, `forB` the other way round.
struct ContactEvent {
    Weak<Collider> a, b;
    Weak<Rigidbody> bodyA, bodyB;  // the attached bodies, whose objects hear the report too
    bool trigger = false;
    Collision forA, forB;
};

class ContactTracker {
public:
    // Appends to `begun` the pairs touching now that did not touch after the previous call, ordered by the
    // colliders' registration order.
    void Collect(btDispatcher& dispatcher, std::vector<ContactEvent>& begun);

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;  // the two colliders' serials, lower first
    struct PointRef {
        Key key;
        const btPersistentManifold* manifold;
        int index;
        bool aIsBody0;  // the lower-serial collider is on the manifold's first object
        Collider* a;
        Collider* b;
        const ObjectRecord* recordA;
        const ObjectRecord* recordB;
    };
    void GatherPoints(btDispatcher& dispatcher);
    static ContactEvent MakeEvent(const PointRef* first, const PointRef* end);

    std::vector<PointRef> _points;
    std::vector<Key> _previous;
    std::vector<Key> _current;
};

// Calls OnCollisionEnter / OnTriggerEnter on both sides of every event, skipping colliders and components
// destroyed by earlier reports.
void DeliverContactEvents(const std::vector<ContactEvent>& events);

}  // namespace Engine::PhysicsDetail
