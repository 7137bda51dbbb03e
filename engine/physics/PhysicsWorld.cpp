/*
 * Hands the physics service's calls to one PhysicsDetail::Simulation, which the world creates with
 * itself and owns until it is destroyed. A step arrives through OnPhysicsStep, and queries,
 * gravity and transform syncing take the same path, so the state they share lives in the
 * simulation and not here. What this layer adds is the two forms of SphereCast and SphereCastAll,
 * and taking itself out of the Physics look-up at its end.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Physics.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine {

// The simulation exists from here on, so the methods below use the pointer without a null check.
PhysicsWorld::PhysicsWorld() : _simulation(std::make_unique<PhysicsDetail::Simulation>()) {}

// The body runs before the members are destroyed, so Physics stops handing out this world while
// its simulation still exists.
PhysicsWorld::~PhysicsWorld() { Physics::Forget(*this); }

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) { _simulation->Step(fixedDeltaTime); }

Vector3 PhysicsWorld::gravity() const { return _simulation->gravity(); }

void PhysicsWorld::SetGravity(Vector3 g) { _simulation->SetGravity(g); }

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) const {
    return _simulation->Raycast(origin, direction, maxDistance, mask, triggers);
}

bool PhysicsWorld::RayHitsAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                              QueryTriggers triggers) const {
    return _simulation->RayHitsAny(origin, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                   LayerMask mask, QueryTriggers triggers) const {
    return _simulation->SphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                   LayerMask mask, QueryTriggers triggers,
                                                   const ColliderPredicate& takes) const {
    // The predicate goes down as a pointer to the caller's object, which has to stay alive only
    // for this call. The overload above passes no such argument.
    return _simulation->SphereCast(origin, radius, direction, maxDistance, mask, triggers, &takes);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                    float maxDistance, LayerMask mask,
                                                    QueryTriggers triggers) const {
    // A new vector for each call, returned by value; the overload below fills the caller's vector
    // instead, which lets its capacity be used again.
    std::vector<RaycastHit> hits;
    _simulation->SphereCastAll(origin, radius, direction, maxDistance, mask, triggers, hits);
    return hits;
}

void PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                                 QueryTriggers triggers, std::vector<RaycastHit>& hits) const {
    _simulation->SphereCastAll(origin, radius, direction, maxDistance, mask, triggers, hits);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
    return _simulation->OverlapSphere(center, radius, mask, triggers);
}

void PhysicsWorld::SetQueryTrees(bool on) { _simulation->SetQueryTrees(on); }

std::vector<Collider*> PhysicsWorld::CollidersOnLayer(int layer) const { return _simulation->CollidersOnLayer(layer); }

void PhysicsWorld::SyncTransforms() { _simulation->SyncTransforms(); }

}  // namespace Engine
