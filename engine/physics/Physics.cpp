#include "engine/physics/Physics.h"

#include <stdexcept>

namespace Engine {

PhysicsWorld& Physics::World() {
    PhysicsWorld* world = Runtime::Current().GetService<PhysicsWorld>();
    if (!world) throw std::logic_error("the runtime has no PhysicsWorld service");
    return *world;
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
