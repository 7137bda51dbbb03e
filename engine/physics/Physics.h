#pragma once
// Queries against the PhysicsWorld service of the current runtime (Runtime::Current()). Each throws
// std::logic_error when that runtime has no PhysicsWorld. Masks are checked against the layer of each collider's
// own object; triggers are reported unless QueryTriggers::Ignore is passed.
#include <optional>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

class Physics {
public:
    static PhysicsWorld& World();
    // Called by a PhysicsWorld as it is destroyed, so that World() never hands it out again.
    static void Forget(const PhysicsWorld& world);

    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                             float maxDistance = PhysicsWorld::MaxQueryDistance,
                                             LayerMask mask = Layers::All,
                                             QueryTriggers triggers = QueryTriggers::Collide);
    static bool RayHitsAny(Vector3 origin, Vector3 direction, float maxDistance = PhysicsWorld::MaxQueryDistance,
                           LayerMask mask = Layers::All, QueryTriggers triggers = QueryTriggers::Collide);
    static std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                float maxDistance = PhysicsWorld::MaxQueryDistance,
                                                LayerMask mask = Layers::All,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = PhysicsWorld::MaxQueryDistance,
                                                 LayerMask mask = Layers::All,
                                                 QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = Layers::All,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> CollidersOnLayer(int layer);
    static void SyncTransforms();
};

}  // namespace Engine
