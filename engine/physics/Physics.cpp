/*
 * Static entry points that find the PhysicsWorld of the calling thread's current runtime and pass
 * the query on with its arguments unchanged. The look-up goes through World(), which keeps the
 * last runtime and world it found in a small per-thread record. A world clears that record through
 * Forget as it is destroyed.
 */
#include "engine/physics/Physics.h"

#include <stdexcept>

namespace Engine {

namespace {

// The runtime asked last and its physics: the game's rays and sweeps go through here many times a frame, and a
// service look-up hashes the type's name. A world forgets itself as it is destroyed.
struct LastWorld {
    const Runtime* runtime = nullptr;
    PhysicsWorld* world = nullptr;
};
// One record per thread, so reading and writing it needs no lock.
thread_local LastWorld last;

}  // namespace

PhysicsWorld& Physics::World() {
    Runtime& runtime = Runtime::Current();
    // The current runtime is asked for on each call and compared by address, so switching runtimes
    // leads to a new look-up: calls under A, A, B, A look up three times.
    if (last.runtime == &runtime && last.world) return *last.world;
    PhysicsWorld* world = runtime.GetService<PhysicsWorld>();
    // Thrown before the record is written, so a failed look-up leaves the earlier entry as it was
    // and is tried again on the next call.
    if (!world) throw std::logic_error("the runtime has no PhysicsWorld service");
    last = {&runtime, world};
    return *world;
}

void Physics::Forget(const PhysicsWorld& world) {
    // The destruction of some other world leaves the record alone.
    if (last.world == &world) last = {};
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                           QueryTriggers triggers) {
    return World().Raycast(origin, direction, maxDistance, mask, triggers);
}

bool Physics::RayHitsAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                         QueryTriggers triggers) {
    return World().RayHitsAny(origin, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                              LayerMask mask, QueryTriggers triggers) {
    return World().SphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               LayerMask mask, QueryTriggers triggers) {
    return World().SphereCastAll(origin, radius, direction, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    return World().OverlapSphere(center, radius, mask, triggers);
}

std::vector<Collider*> Physics::CollidersOnLayer(int layer) { return World().CollidersOnLayer(layer); }

void Physics::SyncTransforms() { World().SyncTransforms(); }

}  // namespace Engine
