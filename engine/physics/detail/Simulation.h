#pragma once
// The Bullet world behind PhysicsWorld: the records of every registered collider and body, the lazy rebuild of
// collision objects when colliders or bodies come, go or change, the fixed step, and the queries.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/QueryCallbacks.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/QueryIndex.h"
#include "engine/physics/detail/CollisionConfiguration.h"

namespace Engine {
class Collider;
class PhysicsWorld;
class Rigidbody;
}  // namespace Engine

namespace Engine::PhysicsDetail {

class OwnerFilter;

class Simulation {
public:
    Simulation();
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Registration, from the components' OnEnable/OnDisable and setters.
    void Add(Collider& collider, PhysicsWorld& world);
    void Remove(Collider& collider);
    void ShapeChanged(Collider& collider);
    void PlacementChanged(Collider& collider);
    void Add(Rigidbody& rigidbody, PhysicsWorld& world);
    void Remove(Rigidbody& rigidbody);
    void SettingsChanged(Rigidbody& rigidbody);
    // Moves the body to its object's current Transform at once (Rigidbody::SetPosition/SetRotation).
    void Teleport(Rigidbody& rigidbody);

    void Step(float dt);
    // Resolves owners and rebuilds the collision objects that changed since the last call.
    void SyncStructure();
    // SyncStructure, then pushes Transforms that moved into the simulation.
    void SyncTransforms();

    Vector3 gravity() const { return _gravity; }
    void SetGravity(Vector3 g) { _gravity = g; }

    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                      QueryTriggers triggers);
    bool RayHitsAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers);
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                         LayerMask mask, QueryTriggers triggers,
                                         const ColliderPredicate* takes = nullptr);
    void SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                       QueryTriggers triggers, std::vector<RaycastHit>& hits);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggers triggers);
    std::vector<Collider*> CollidersOnLayer(int layer) const;
    void SetQueryTrees(bool on) { _queryTrees = on; }

private:
    // Structure (SimulationStructure.cpp).
    BodyRecord* FindOwner(const Collider& collider) const;
    void Resolve(ColliderRecord& record);
    void Detach(ColliderRecord& record);
    void RemoveFromCompound(ColliderRecord& record);
    void RemoveStandaloneObject(ColliderRecord& record);
    void RebuildStandalone(ColliderRecord& record);
    void PushStandalonePose(ColliderRecord& record);
    void RebuildBody(BodyRecord& record);
    void LayOutCompound(BodyRecord& record);
    void CreateBulletBody(BodyRecord& record, btCollisionShape* shape);
    void ApplyBodySettings(BodyRecord& record);
    void RemoveBodyFromWorld(BodyRecord& record);
    void PushBodyPose(BodyRecord& record);
    bool ChildrenMoved(BodyRecord& record) const;
    bool MoveChildrenInPlace(BodyRecord& record);
    bool PlacedAsChecked(const BodyRecord& record) const;
    bool ChildrenMovedSinceCheck(const BodyRecord& record) const;
    void MarkChildrenChecked(BodyRecord& record) const;
    void PushMovedTransforms();
    void WakeTouching(const btCollisionObject* object);
    void ForgetOwner(BodyRecord& record);

    // The step (SimulationStep.cpp).
    void IntegrateVelocities(float dt);
    void ClampFastMotion();
    // Where the surfaces that a body's colliders may meet along their paths this step are to be looked for.
    enum class SurfacesNear { Unknown, None, AmongPartners, Anywhere };
    float ClampFraction(BodyRecord& record, btVector3& normal);
    SurfacesNear SurfacesNearPath(BodyRecord& record);
    void ListSurfacePartners();
    void SweepPartners(const BodyRecord& record, const btSphereShape& sphere, const btTransform& from,
                       const btTransform& to, btCollisionWorld::ConvexResultCallback& callback);
    void WriteBackBodies();
    void FollowBodies();

    ColliderRecord* RecordFor(const Collider& collider) const;
    // The colliders that stand in the world as collision objects of their own, in registration order (the order
    // their poses are pushed in), listed again after any of them gains or loses its objects.
    const std::vector<ColliderRecord*>& StandaloneColliders();

    // Kinematic bodies whose velocity Bullet derives in the coming step (listed by IntegrateVelocities).
    std::vector<BodyRecord*> _kinematicToSave;
    // The fast-body clamp's passes, counted; whether this pass has listed the bodies' surface partners.
    std::uint64_t _clampPass = 0;
    bool _surfacePartnersListed = false;
    // Queries (SimulationQueries.cpp): a cast's broadphase walk over the query trees, and a sphere's sweep (by
    // Bullet's own world test while the query trees are off).
    void WalkLine(LayerMask mask, const btVector3& from, const btVector3& to, const btVector3& castMin,
                  const btVector3& castMax, QueryLine& line);
    void CastRay(const btVector3& from, const btVector3& to, LayerMask mask,
                 btCollisionWorld::RayResultCallback& callback);
    void Sweep(const btSphereShape& sphere, const btTransform& from, const btTransform& to, QueryFilter filter,
               btCollisionWorld::ConvexResultCallback& callback);

    std::unique_ptr<CollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<Broadphase> _broadphase;
    std::unique_ptr<OwnerFilter> _filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<DynamicsWorld> _world;

    std::vector<std::unique_ptr<ColliderRecord>> _colliders;  // registration order
    std::vector<std::unique_ptr<BodyRecord>> _bodies;          // registration order
    std::vector<ColliderRecord*> _standalone;
    bool _standaloneListed = false;
    bool _structureDirty = false;
    std::uint64_t _nextSerial = 1;
    Vector3 _gravity{0, -9.81f, 0};

    ContactTracker _contacts;
    std::vector<ContactEvent> _events;
    std::vector<RawHit> _sweepHits;  // SphereCastAll's working list, kept for its capacity
    QueryIndex _queryIndex;
    bool _queryTrees = true;
};

}  // namespace Engine::PhysicsDetail
