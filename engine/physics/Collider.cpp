/*
 * Passes a collider's life cycle and changes on to the simulation of its PhysicsWorld. Enabling
 * adds it, disabling or destroying removes it, and changes made while _world is null are only
 * stored in the collider.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine {

Collider::~Collider() {
    if (_world) _world->simulation().Remove(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (_world) _world->simulation().PlacementChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over a parent's; a disabled body
    // is passed over and the search goes on upward.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(c.get());
            if (body && body->IsActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

int Collider::layer() const { return gameObject().layer(); }

void Collider::OnEnable() {
    Runtime* runtime = Runtime::TryCurrent();
    PhysicsWorld* world = runtime ? runtime->GetService<PhysicsWorld>() : nullptr;
    // Without a world at this moment nothing is registered; a later OnEnable is needed to try
    // again.
    if (world) world->simulation().Add(*this, *world);
}

void Collider::OnDisable() {
    if (_world) _world->simulation().Remove(*this);
}

void Collider::ShapeChanged() {
    if (_world) _world->simulation().ShapeChanged(*this);
}

}  // namespace Engine
