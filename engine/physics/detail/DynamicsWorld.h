#pragma once
// Bullet's dynamics world with its per-step passes over every object cut to the objects that need them. Only the
// physics library's sources include this header.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <vector>

#include "engine/physics/detail/Records.h"

namespace Engine::PhysicsDetail {

// Bullet's tree broadphase, with the common case of a box update done in place: a box that stays inside its leaf's
// padded box in the moving set changes no tree and finds no pair, and Bullet's update then only records the box and
// moves the proxy to the current stage. That is done here without the prediction arithmetic and the tree's own
// containment test; every other update is Bullet's.
class Broadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        auto* proxy = static_cast<btDbvtProxy*>(absproxy);
        if (proxy->stage == STAGECOUNT || !proxy->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) {
            btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        ++m_updates_call;
        Unlink(*proxy, m_stageRoots[proxy->stage]);
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        proxy->stage = m_stageCurrent;
        LinkFirst(*proxy, m_stageRoots[m_stageCurrent]);
    }

private:
    // The stage lists, as Bullet keeps them: doubly linked, new proxies first.
    static void LinkFirst(btDbvtProxy& proxy, btDbvtProxy*& list) {
        proxy.links[0] = nullptr;
        proxy.links[1] = list;
        if (list) list->links[0] = &proxy;
        list = &proxy;
    }
    static void Unlink(btDbvtProxy& proxy, btDbvtProxy*& list) {
        if (proxy.links[0])
            proxy.links[0]->links[1] = proxy.links[1];
        else
            list = proxy.links[1];
        if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
    }
};

// Bullet's island pass, which numbers the moving bodies and records each one's island, walked every collision object
// twice a step to give the static and kinematic ones the same marks (no island, no solver body) each time. Here it
// walks the objects that may move (the world's rigid bodies, and any other object not static or kinematic) in the
// world's order, numbering them as Bullet does; every other object gets its marks once, when it is added.
class IslandManager : public btSimulationIslandManager {
public:
    explicit IslandManager(const std::vector<btCollisionObject*>& (*movable)(void*), void* world)
        : _movable(movable), _world(world) {}

    static void MarkStill(btCollisionObject& object) {
        object.setIslandTag(-1);
        object.setCompanionId(-2);
        object.setHitFraction(1);
    }

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* object : _movable(_world)) {
            if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
            object->setCompanionId(-1);
            object->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* object : _movable(_world)) {
            if (object->isStaticOrKinematicObject()) {
                object->setIslandTag(-1);
                object->setCompanionId(-2);
                continue;
            }
            object->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
            object->setCompanionId(-1);
            ++index;
        }
    }

private:
    const std::vector<btCollisionObject*>& (*_movable)(void*);
    void* _world;
};

// Static and kinematic objects move only when the simulation pushes a pose, and every push refreshes their bounds
// at once; so the bounds refresh only visits moving dynamic bodies instead of every awake object. Bullet's refresh
// before collision detection spans each body's pose and its predicted pose for the step; the one after the step
// (queries between steps need the bounds where the bodies went) finds both poses equal and measures the shape once.
//
// Bullet derives a kinematic body's velocity each step from how far its pose moved since the last step. A body
// not moved for a step has the velocity of standing still from then on, so only bodies the simulation lists
// (moved in the last two steps, or given a velocity) are visited instead of every kinematic body; and their
// derivation is only recorded, to be worked out when the velocity is read. The contact solver reads the velocity
// of every kinematic body in a contact manifold, so those are worked out before it runs.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, Broadphase* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration, const std::vector<BodyRecord*>& kinematicToSave)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
          _broadphase(*broadphase),
          _kinematicToSave(kinematicToSave),
          _islands([](void* world) -> const std::vector<btCollisionObject*>& {
              return static_cast<DynamicsWorld*>(world)->RigidBodies();
          }, this) {
        if (m_ownsIslandManager) {
            m_islandManager->~btSimulationIslandManager();
            btAlignedFree(m_islandManager);
        }
        m_islandManager = &_islands;
        m_ownsIslandManager = false;
    }

    // No body is given a continuous-collision motion threshold (the simulation's fast-body clamp stops fast
    // bodies), so Bullet's predictive contacts never form; its pass would still predict every moving body's pose
    // to find that out. Only its reset of the bodies' hit fractions is kept.
    void createPredictiveContacts(btScalar) override {
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
    }

    // Bullet's prediction of each moving body's pose for the step. The simulation's bodies have no damping (drag is
    // applied by the simulation, and Bullet's extra damping is never turned on), so Bullet's damping would only
    // multiply the velocities by 1, at the price of two powers per body: it is applied only to a body that has some.
    void predictUnconstraintMotion(btScalar timeStep) override {
        _predicted.resize(static_cast<std::size_t>(m_nonStaticRigidBodies.size()));
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            Prediction& prediction = _predicted[static_cast<std::size_t>(i)];
            prediction.body = nullptr;
            if (body->isStaticOrKinematicObject()) continue;
            if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            prediction = {body, body->getWorldTransform(), body->getLinearVelocity(), body->getAngularVelocity()};
        }
    }

    // Bullet's integration after the solve (no body has a continuous-collision threshold, and speculative
    // restitution is off). A body the solver left as it was (same pose, same velocities, bit for bit) integrates
    // to the pose already predicted from them, so that prediction is taken instead of being worked out again:
    // bodies touching nothing, most of those in the air.
    void integrateTransforms(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            body->setHitFraction(1);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            btTransform pose;
            if (PredictionHolds(static_cast<std::size_t>(i), *body))
                pose = body->getInterpolationWorldTransform();
            else
                body->predictIntegratedTransform(timeStep, pose);
            body->proceedToTransform(pose);
        }
    }

    // Bodies have no motion states (the simulation reads and writes their poses), so Bullet's pass over every
    // moving body to find one has nothing to do.
    void synchronizeMotionStates() override {}
    // The world's gravity is zero (the simulation applies gravity itself), so Bullet's gravity force adds nothing.
    void applyGravity() override {}

    void saveKinematicState(btScalar timeStep) override {
        for (BodyRecord* body : _kinematicToSave) body->DeferKinematicVelocity(timeStep);
    }

    void solveConstraints(btContactSolverInfo& solverInfo) override {
        btDispatcher* dispatcher = getDispatcher();
        const int manifolds = dispatcher->getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
            DeriveKinematicVelocity(manifold->getBody0());
            DeriveKinematicVelocity(manifold->getBody1());
        }
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }

    // Objects come and go through these; the list of rigid bodies is taken again after any of them.
    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
        if (!Movable(*object)) IslandManager::MarkStill(*object);
        _bodiesListed = false;
    }
    void removeCollisionObject(btCollisionObject* object) override {
        btDiscreteDynamicsWorld::removeCollisionObject(object);
        _bodiesListed = false;
    }
    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        _bodiesListed = false;
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        _bodiesListed = false;
    }
    void removeRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        _bodiesListed = false;
    }

    // Bullet's bounds over each moving body's pose and its predicted pose, measured as Bullet measures them. The
    // refresh after the last step measured the body at the pose it ended with, and this one measures it at the
    // predicted pose, where the refresh after this step usually finds it: each is kept for the next pass, which
    // takes it instead of measuring again while the body is at that pose (bit for bit) with the same shape.
    void updateAabbs() override {
        for (btCollisionObject* object : RigidBodies()) {
            if (!Moving(*object)) continue;
            BoundsMemo* memo = MemoOf(*object);
            if (!memo || !getDispatchInfo().m_useContinuous) {
                updateSingleAabb(object);
                continue;
            }
            btVector3 lo, hi, predictedLo, predictedHi;
            BoundsAt(*object, object->getWorldTransform(), *memo, lo, hi);
            const btTransform& predicted = object->getInterpolationWorldTransform();
            object->getCollisionShape()->getAabb(predicted, predictedLo, predictedHi);
            *memo = {predicted, predictedLo, predictedHi, true};
            const btVector3 margin = Margin();
            lo -= margin;
            hi += margin;
            predictedLo -= margin;
            predictedHi += margin;
            lo.setMin(predictedLo);
            hi.setMax(predictedHi);
            Place(*object, *memo, lo, hi);
        }
    }

    // The refresh after a step: Bullet's bounds of a body at its pose, widened by the contact margin, where the
    // pose it came from is the same one (as after every integration); Bullet's own refresh otherwise.
    void RefreshBoundsAfterStep() {
        for (btCollisionObject* object : RigidBodies()) {
            if (!Moving(*object)) continue;
            BoundsMemo* memo = MemoOf(*object);
            if (!memo || !SameTransform(object->getWorldTransform(), object->getInterpolationWorldTransform())) {
                if (memo) memo->valid = false;
                updateSingleAabb(object);
                continue;
            }
            btVector3 lo, hi;
            BoundsAt(*object, object->getWorldTransform(), *memo, lo, hi);
            *memo = {object->getWorldTransform(), lo, hi, true};
            const btVector3 margin = Margin();
            lo -= margin;
            hi += margin;
            Place(*object, *memo, lo, hi);
        }
    }

    // Bullet's box update for a body whose pose the simulation just set (a push or a teleport). A dynamic body set
    // to a pose has it as the pose it came from too, so the shape is measured once instead of at both; the bounds
    // are kept for the next bounds pass, which finds the body there unless the game moves it again. A kinematic
    // body is measured once at its pose, as Bullet does, and keeps no bounds (no pass measures it again).
    void PlaceBody(btRigidBody& body) {
        if (body.isStaticOrKinematicObject()) {
            btVector3 lo, hi;
            body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
            const btVector3 margin = Margin();
            lo -= margin;
            hi += margin;
            if (body.isStaticObject() || (hi - lo).length2() < btScalar(1e12))
                SetBox(body, lo, hi);
            else
                updateSingleAabb(&body);  // Bullet's handling of a body flung out of range
            return;
        }
        BoundsMemo* memo = MemoOf(body);
        const btTransform& pose = body.getWorldTransform();
        if (!memo || !getDispatchInfo().m_useContinuous ||
            !SameBits(&pose, &body.getInterpolationWorldTransform(), sizeof pose)) {
            if (memo) memo->valid = false;
            updateSingleAabb(&body);
            return;
        }
        btVector3 lo, hi;
        BoundsAt(body, pose, *memo, lo, hi);
        *memo = {pose, lo, hi, true};
        const btVector3 margin = Margin();
        lo -= margin;
        hi += margin;
        Place(body, *memo, lo, hi);
    }

private:
    // The world's rigid bodies (and any other object that is neither static nor kinematic) in the order of its
    // object list, which is the order Bullet refreshes bounds and numbers islands in (the broadphase's tree and
    // pairs and the solver's order depend on it). Terrain tiles and other static objects, most of the list, never
    // need a refresh or an island, so the passes walk this list instead.
    static bool Movable(const btCollisionObject& object) {
        return object.getInternalType() == btCollisionObject::CO_RIGID_BODY || !object.isStaticOrKinematicObject();
    }
    const std::vector<btCollisionObject*>& RigidBodies() {
        if (_bodiesListed) return _rigidBodies;
        _bodiesListed = true;
        _rigidBodies.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            if (Movable(*m_collisionObjects[i])) _rigidBodies.push_back(m_collisionObjects[i]);
        return _rigidBodies;
    }
    // A moving body's pose and velocities when its pose for the step was predicted.
    struct Prediction {
        const btRigidBody* body = nullptr;
        btTransform pose;
        btVector3 linear, angular;
    };
    static bool SameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }
    bool PredictionHolds(std::size_t index, const btRigidBody& body) const {
        if (index >= _predicted.size()) return false;
        const Prediction& p = _predicted[index];
        return p.body == &body && SameBits(&p.pose, &body.getWorldTransform(), sizeof p.pose) &&
               SameBits(&p.linear, &body.getLinearVelocity(), sizeof(btScalar) * 3) &&
               SameBits(&p.angular, &body.getAngularVelocity(), sizeof(btScalar) * 3);
    }

    static void DeriveKinematicVelocity(const btCollisionObject* object) {
        if (!object->isKinematicObject() || object->getInternalType() != btCollisionObject::CO_RIGID_BODY) return;
        const ObjectRecord* record = RecordOf(object);
        if (record && record->body) record->body->DeriveKinematicVelocity();
    }
    static bool Moving(const btCollisionObject& object) {
        return object.isActive() && !object.isStaticOrKinematicObject();
    }
    static btVector3 Margin() {
        return btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    }
    static BoundsMemo* MemoOf(const btCollisionObject& object) {
        const ObjectRecord* record = RecordOf(&object);
        return record && record->body ? &record->body->bounds : nullptr;
    }
    // The shape's bounds at `pose`, from the memo when it was measured at that pose.
    static void BoundsAt(const btCollisionObject& object, const btTransform& pose, const BoundsMemo& memo,
                         btVector3& lo, btVector3& hi) {
        if (memo.valid && SameBits(&memo.pose, &pose, sizeof pose)) {
            lo = memo.min;
            hi = memo.max;
        } else {
            object.getCollisionShape()->getAabb(pose, lo, hi);
        }
    }
    // The broadphase is always the simulation's own, so its box update is called directly.
    void SetBox(btCollisionObject& object, const btVector3& lo, const btVector3& hi) {
        _broadphase.Broadphase::setAabb(object.getBroadphaseHandle(), lo, hi, getDispatcher());
    }
    void Place(btCollisionObject& object, BoundsMemo& memo, const btVector3& lo, const btVector3& hi) {
        if ((hi - lo).length2() < btScalar(1e12)) {
            SetBox(object, lo, hi);
        } else {
            memo.valid = false;
            updateSingleAabb(&object);  // Bullet's handling of a body flung out of range
        }
    }
    static bool SameTransform(const btTransform& a, const btTransform& b) {
        return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
               a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
    }

    Broadphase& _broadphase;
    const std::vector<BodyRecord*>& _kinematicToSave;
    std::vector<btCollisionObject*> _rigidBodies;
    bool _bodiesListed = false;
    IslandManager _islands;
    std::vector<Prediction> _predicted;  // by index in Bullet's list of non-static bodies
};

}  // namespace Engine::PhysicsDetail
