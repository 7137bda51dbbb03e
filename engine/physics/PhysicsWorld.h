#pragma once
// The physics service over Bullet. Add it to the runtime before creating colliders and bodies:
//   runtime.AddService<Engine::PhysicsWorld>();
// Every physics step it pushes Transforms that game code moved (static colliders, kinematic bodies, teleported
// bodies) into the simulation, advances exactly one fixed step, writes the dynamic bodies' poses back to their
// Transforms, and then reports the contacts that began in this step: OnCollisionEnter for two solid colliders,
// OnTriggerEnter when either is a trigger. Reports go to every active component of each side's object and, when
// the collider belongs to a rigid body on another object, of that body's object too. A pair counts as touching
// while its contact manifold holds any point, so a resting contact reports once, not every step. Reports are
// delivered after the step from a list, and skip colliders and components destroyed meanwhile.
//
// Queries see colliders added or removed at once, and moved ones after the next step (or SyncTransforms()).
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

class Collider;
class Rigidbody;

namespace PhysicsDetail {
class Simulation;
}

class PhysicsWorld : public RuntimeService {
public:
    // Casts longer than this are shortened to it.
    static constexpr float MaxQueryDistance = 100000.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnPhysicsStep(float fixedDeltaTime) override;

    Vector3 gravity() const;
    void SetGravity(Vector3 g);

    // Queries report nothing for a zero direction, a distance or radius below 0 (a distance of 0 included for
    // casts) or non-finite input; they see a collider only if its object's layer is in `mask`.
    //
    // The nearest hit along the ray, or none. A ray does not report a convex collider it starts inside, and
    // hits mesh triangles only from their front.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                      QueryTriggers triggers) const;
    // Whether the ray meets anything `Raycast` would report, without seeking the nearest: it stops at the first.
    bool RayHitsAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) const;
    // The nearest hit of a sphere swept from `origin` along `direction`. A sweep starting inside or touching
    // a collider reports it at distance 0 (point = origin, normal = −direction), unless it moves away from (or
    // along) the collider's nearest surface; a centre inside a box's core always counts as inside.
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                         LayerMask mask, QueryTriggers triggers) const;
    // The same among the colliders `takes` accepts: the first of `SphereCastAll`'s list it accepts. It is asked
    // only about hits nearer than the best so far, and the sweep looks no farther than the best so far, so a
    // long sweep whose first hits decide costs little.
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                         LayerMask mask, QueryTriggers triggers, const ColliderPredicate& takes) const;
    // Every collider the swept sphere touches, once each at its nearest hit, nearest first; equal distances
    // keep the colliders' registration order.
    std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                          LayerMask mask, QueryTriggers triggers) const;
    // The same into `hits` (emptied first), so a caller that sweeps every frame reuses its buffer.
    void SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                       QueryTriggers triggers, std::vector<RaycastHit>& hits) const;
    // Every collider touching or inside the sphere, in registration order.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggers triggers) const;
    // The live colliders on `layer`, in registration order.
    std::vector<Collider*> CollidersOnLayer(int layer) const;

    // Casts walk trees of their own (static colliders by layer, bodies apart) instead of Bullet's broadphase,
    // which holds everything in one set, sweep only the parts of a body their mask and path can meet, and sweep
    // spheres, capsules, boxes and meshes by closest points instead of GJK. Off, they run Bullet's own world ray
    // and sweep tests: slower, for checking against (the same ray hits; the same sweep hits to float precision).
    void SetQueryTrees(bool on);

    // Pushes Transforms moved since the last step into the simulation now, so queries see them.
    void SyncTransforms();

    // ---- engine use (called by Collider and Rigidbody) ----
    PhysicsDetail::Simulation& simulation() const { return *_simulation; }

private:
    std::unique_ptr<PhysicsDetail::Simulation> _simulation;
};

}  // namespace Engine
