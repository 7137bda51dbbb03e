#include "engine/physics/detail/Simulation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"

namespace Engine::PhysicsDetail {

// Pairs objects by their broadphase groups, and never pairs two objects that move with the same body (a
// body's own trigger or mesh collider against its compound).
class OwnerFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        const ObjectRecord* r0 = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectRecord* r1 = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!r0 || !r1) return true;
        const BodyRecord* owner = r0->Owner();
        if (owner && owner == r1->Owner()) return false;
        return LayersMakeContact(*r0, *r1);
    }
};

namespace {

// The broadphase keeps a pair while the boxes it stretched ahead of moving objects overlap, by half an object's
// size in the direction of its motion: 20 m for a large aircraft, so aircraft and paratroopers flying together pair
// by the thousand. Bullet would run the full pair test (for compounds, a walk of both child trees) on every one
// each step. Bullet keeps and adds contact points up to a distance that grows with the smaller shape's size (2 cm
// for a soldier, 40 cm between two large aircraft); a pair whose actual boxes (each 2 cm wider than its shape) are
// farther apart than that and that holds no contact point cannot get one: its collision algorithm is dropped, as
// the broadphase drops it when the boxes part, and made anew when they come that near. A pair still holding
// points is tested as before, so its points leave as Bullet lets them.
bool HoldsContactPoints(btCollisionAlgorithm& algorithm) {
    static thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    algorithm.getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return true;
    return false;
}

// How much farther than its boxes' margins a pair can be apart and still get a contact point.
btScalar ContactReach(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) {
    const ObjectRecord* r0 = RecordOf(static_cast<const btCollisionObject*>(p0.m_clientObject));
    const ObjectRecord* r1 = RecordOf(static_cast<const btCollisionObject*>(p1.m_clientObject));
    if (!r0 || !r1) return BT_LARGE_FLOAT;
    return btMax(btScalar(0), btMin(r0->breakingThreshold, r1->breakingThreshold) - gContactBreakingThreshold);
}

bool Near(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) {
    if (TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax)) return true;
    const btScalar reach = ContactReach(p0, p1);
    const btVector3 pad(reach, reach, reach);
    return TestAabbAgainstAabb2(p0.m_aabbMin - pad, p0.m_aabbMax + pad, p1.m_aabbMin, p1.m_aabbMax);
}

void DropAlgorithm(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    if (!pair.m_algorithm) return;
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
}

// A pair made before a collider changed to a layer that ignores the other's loses its algorithm and its points
// (the broadphase checks layers only when it makes a pair).
bool LayersStillMakeContact(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) {
    const ObjectRecord* r0 = RecordOf(static_cast<const btCollisionObject*>(p0.m_clientObject));
    const ObjectRecord* r1 = RecordOf(static_cast<const btCollisionObject*>(p1.m_clientObject));
    return !r0 || !r1 || LayersMakeContact(*r0, *r1);
}

void NearPairsOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const btBroadphaseProxy& p0 = *pair.m_pProxy0;
    const btBroadphaseProxy& p1 = *pair.m_pProxy1;
    if (!Near(p0, p1)) {
        if (!pair.m_algorithm) return;
        if (!HoldsContactPoints(*pair.m_algorithm)) {
            DropAlgorithm(pair, dispatcher);
            return;
        }
    }
    if (!LayersStillMakeContact(p0, p1)) {
        // A body resting on the other may sleep: woken, it moves on without the contact.
        if (pair.m_algorithm && HoldsContactPoints(*pair.m_algorithm)) {
            static_cast<btCollisionObject*>(p0.m_clientObject)->activate();
            static_cast<btCollisionObject*>(p1.m_clientObject)->activate();
        }
        DropAlgorithm(pair, dispatcher);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

// How far a moving broadphase box reaches ahead, in half-sizes of the object.
constexpr btScalar BroadphasePrediction = 1;
// How far a moving broadphase box is padded all round when it is placed (Bullet's 5 cm by default): a body that
// sways or turns, such as a paratrooper under its canopy or a unit steering round others, stays inside its box
// for more steps, and each time it leaves it the box is placed again and tested against the whole tree. Pairs whose
// real boxes are apart cost only the distance check that drops their algorithm.
constexpr btScalar BroadphaseMargin = btScalar(0.25);

Simulation::Simulation()
    : _configuration(std::make_unique<CollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<Broadphase>()),
      _filter(std::make_unique<OwnerFilter>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                             _configuration.get(), _kinematicToSave)) {
    // Several contact points per convex pair in the first step of a contact, so a box landing flat on a
    // triangle mesh is stopped at once instead of rocking through it.
    _configuration->SetMultipointIterations(3, 2);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    _dispatcher->setNearCallback(NearPairsOnly);
    // Gravity, forces and drag are applied by IntegrateVelocities; Bullet only solves contacts and integrates.
    _world->setGravity(btVector3(0, 0, 0));
    // A moving object's broadphase box reaches ahead along its motion, so units walking a few centimetres a
    // frame re-enter the tree (and are paired again) every few frames instead of every frame.
    _broadphase->setVelocityPrediction(BroadphasePrediction);
    gDbvtMargin = BroadphaseMargin;
}

Simulation::~Simulation() {
    for (auto& record : _colliders) {
        RemoveStandaloneObject(*record);
        record->collider->_record = nullptr;
        record->collider->_world = nullptr;
    }
    for (auto& record : _bodies) {
        RemoveBodyFromWorld(*record);
        record->rigidbody->_record = nullptr;
        record->rigidbody->_world = nullptr;
    }
    _colliders.clear();
    _bodies.clear();
    _world.reset();
}

ColliderRecord* Simulation::RecordFor(const Collider& collider) const { return collider._record; }

const std::vector<ColliderRecord*>& Simulation::StandaloneColliders() {
    if (_standaloneListed) return _standalone;
    _standaloneListed = true;
    _standalone.clear();
    for (auto& record : _colliders)
        if (!record->objects.empty()) _standalone.push_back(record.get());
    return _standalone;
}

void Simulation::Add(Collider& collider, PhysicsWorld& world) {
    if (collider._record) return;
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->objectRecord.collider = record.get();
    collider._record = record.get();
    collider._world = &world;
    collider._serial = _nextSerial++;
    _colliders.push_back(std::move(record));
    _structureDirty = true;
}

void Simulation::Remove(Collider& collider) {
    ColliderRecord* record = collider._record;
    if (!record) return;
    Detach(*record);
    collider._record = nullptr;
    collider._world = nullptr;
    std::erase_if(_colliders, [record](const auto& r) { return r.get() == record; });
}

void Simulation::ShapeChanged(Collider& collider) {
    ColliderRecord* record = collider._record;
    if (!record) return;
    record->shapeDirty = true;
    if (record->inCompound && record->owner) record->owner->compoundDirty = true;
    _structureDirty = true;
}

void Simulation::PlacementChanged(Collider& collider) {
    ColliderRecord* record = collider._record;
    if (!record) return;
    record->needsResolve = true;
    _structureDirty = true;
}

void Simulation::Add(Rigidbody& rigidbody, PhysicsWorld& world) {
    if (rigidbody._record) return;
    auto record = std::make_unique<BodyRecord>();
    record->rigidbody = &rigidbody;
    record->objectRecord.body = record.get();
    rigidbody._record = record.get();
    rigidbody._world = &world;
    _bodies.push_back(std::move(record));
    // Colliders below the new body may belong to it now.
    for (Collider* c : rigidbody.gameObject().GetComponentsInChildren<Collider>(true))
        if (ColliderRecord* r = c->_record) r->needsResolve = true;
    _structureDirty = true;
}

void Simulation::Remove(Rigidbody& rigidbody) {
    BodyRecord* record = rigidbody._record;
    if (!record) return;
    if (record->body) {
        record->DeriveKinematicVelocity();
        rigidbody._velocity = FromBt(record->body->getLinearVelocity());
        rigidbody._angularVelocity = FromBt(record->body->getAngularVelocity());
    }
    ForgetOwner(*record);
    RemoveBodyFromWorld(*record);
    rigidbody._record = nullptr;
    rigidbody._world = nullptr;
    std::erase_if(_bodies, [record](const auto& r) { return r.get() == record; });
}

void Simulation::SettingsChanged(Rigidbody& rigidbody) {
    BodyRecord* record = rigidbody._record;
    if (!record) return;
    // Mass and rotation freezing apply in place; switching kinematic needs the body re-added.
    if (record->body && record->inWorld && record->builtKinematic == rigidbody._isKinematic) {
        ApplyBodySettings(*record);
        if (record->IsDynamic()) record->body->activate(true);
        return;
    }
    record->settingsDirty = true;
    _structureDirty = true;
}

void Simulation::Teleport(Rigidbody& rigidbody) {
    BodyRecord* record = rigidbody._record;
    if (record && record->body) PushBodyPose(*record);
}

std::vector<Collider*> Simulation::CollidersOnLayer(int layer) const {
    std::vector<Collider*> out;
    for (const auto& record : _colliders)
        if (record->collider->gameObject().layer() == layer) out.push_back(record->collider);
    return out;
}

}  // namespace Engine::PhysicsDetail
