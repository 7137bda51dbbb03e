// One fixed step: velocities from gravity, forces and drag, Bullet's contact solve and integration, poses back
// to the Transforms, then the contact reports.
#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine::PhysicsDetail {

namespace {

// Whether `other` is a static or kinematic solid surface that a moving body must not pass through.
bool IsSurfaceFor(const BodyRecord& mover, const btCollisionObject* other) {
    if (other == mover.body.get() || !other->hasContactResponse() || !other->isStaticOrKinematicObject()) return false;
    const ObjectRecord* record = RecordOf(other);
    return !record || record->Owner() != &mover;
}

// The first static or kinematic solid surface a moving collider's inner sphere meets along its path this step.
// Hits at the very start (surfaces it already touches) are left to the contact solver.
class SurfaceAhead : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SurfaceAhead(const BodyRecord& mover) : _mover(mover) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return IsSurfaceFor(_mover, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    btVector3 normal{0, 0, 0};  // the surface's normal at the nearest hit

private:
    const BodyRecord& _mover;
};

// Whether any surface's broadphase box overlaps `box`: a walk of both broadphase trees that stops at the first
// (Bullet's box test visits every overlapping object and takes a fresh stack each call).
bool AnySurfaceOverlaps(const btDbvtBroadphase& broadphase, const btDbvtVolume& box, const BodyRecord& mover) {
    static thread_local std::vector<const btDbvtNode*> stack;
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        stack.assign(1, tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            if (IsSurfaceFor(mover, static_cast<const btCollisionObject*>(proxy->m_clientObject))) return true;
        }
    }
    return false;
}

// Whether game code set a kinematic body's velocity since Bullet last derived it (which leaves a copy of it).
bool VelocitySetByGame(const btRigidBody& body) {
    return body.getLinearVelocity() != body.getInterpolationLinearVelocity() ||
           body.getAngularVelocity() != body.getInterpolationAngularVelocity();
}

}  // namespace

void Simulation::Step(float dt) {
    if (!(dt > 0)) return;
    SyncTransforms();
    IntegrateVelocities(dt);
    _world->stepSimulation(dt, 0);
    ClampFastMotion();
    WriteBackBodies();
    FollowBodies();
    _world->RefreshBoundsAfterStep();
    _queryIndex.BodiesMoved();  // the clamp's sweeps may have looked at the bodies' boxes before they moved
    _events.clear();
    _contacts.Collect(*_dispatcher, _events);
    DeliverContactEvents(_events);
}

void Simulation::IntegrateVelocities(float dt) {
    _kinematicToSave.clear();
    for (auto& b : _bodies) {
        if (!b->body || !b->inWorld) continue;
        Rigidbody& rb = *b->rigidbody;
        btRigidBody& body = *b->body;
        // While a derivation waits, nothing has set the velocity since (every setter derives it first).
        if (b->builtKinematic && (b->kinematicSaves > 0 || (!b->kinematicPending && VelocitySetByGame(body)))) {
            _kinematicToSave.push_back(b.get());
            b->kinematicSaves = std::max(0, b->kinematicSaves - 1);
        }
        b->stepStart = body.getWorldTransform();
        const bool moves = b->IsDynamic() && body.isActive();
        if (moves) {
            Vector3 v = FromBt(b->LinearVelocity());
            Vector3 w = FromBt(body.getAngularVelocity());
            if (rb._useGravity) v += _gravity * dt;
            v += rb._pendingAcceleration * dt + rb._pendingVelocityChange;
            btVector3 angularImpulse = ToBt(rb._pendingTorque * dt + rb._pendingAngularImpulse);
            w += FromBt(body.getInvInertiaTensorWorld() * angularImpulse);
            w += rb._pendingAngularAcceleration * dt + rb._pendingAngularVelocityChange;
            if (rb._freezeRotation) w = {};
            v *= 1.0f / (1.0f + std::max(0.0f, rb._drag) * dt);
            w *= 1.0f / (1.0f + std::max(0.0f, rb._angularDrag) * dt);
            body.setLinearVelocity(ToBt(v));
            body.setAngularVelocity(ToBt(w));
        }
        b->preStepVelocity = b->IsDynamic() && !moves ? Vector3{} : FromBt(b->LinearVelocity());
        rb._pendingAcceleration = rb._pendingVelocityChange = {};
        rb._pendingTorque = rb._pendingAngularImpulse = {};
        rb._pendingAngularAcceleration = rb._pendingAngularVelocityChange = {};
    }
}

namespace {

// Removes the part of the body's velocity along `normal` when it points the way `path` went through the surface
// (whichever way the normal faces).
void StopMotionInto(btRigidBody& body, btVector3 normal, const btVector3& path) {
    if (normal.length2() <= SIMD_EPSILON) return;
    normal.normalize();
    const btVector3 velocity = body.getLinearVelocity();
    const btScalar along = velocity.dot(normal);
    if (along * path.dot(normal) > 0) body.setLinearVelocity(velocity - normal * along);
}

}  // namespace

// Bullet's own continuous collision skips compound shapes, so fast bodies are stopped here instead: each convex
// collider sweeps a sphere inside it from its pose before the step to its pose after, and the body is moved
// back to where the first collider meets static or kinematic geometry, so it cannot pass through thin ground such
// as a terrain mesh. It is stopped a little short of the surface, which can be farther than contacts reach, so it
// also loses the part of its velocity that runs into the surface, as a contact would take it: kept, that part
// would carry it into the surface again next step, be stopped short again, and grow with gravity for ever with
// the body hanging in the air. What runs along the surface stays; the contact solver takes over once it touches.
void Simulation::ClampFastMotion() {
    _surfacePartnersListed = false;
    for (auto& b : _bodies) {
        if (!b->body || !b->inWorld || !b->IsDynamic() || !b->body->isActive()) continue;
        btVector3 normal{0, 0, 0};
        float fraction = ClampFraction(*b, normal);
        if (fraction >= 1) continue;
        const btTransform& start = b->stepStart;
        btTransform end = b->body->getWorldTransform();
        const btVector3 path = end.getOrigin() - start.getOrigin();
        end.setOrigin(start.getOrigin().lerp(end.getOrigin(), fraction));
        b->body->setWorldTransform(end);
        b->body->setInterpolationWorldTransform(end);
        StopMotionInto(*b->body, normal, path);
    }
}


namespace {

// How far a turn from `a` to `b` moves a point at unit distance from the centre at most (the Frobenius norm of
// the difference, which bounds it without trigonometry).
btScalar TurnBound(const btMatrix3x3& a, const btMatrix3x3& b) {
    btScalar sum = 0;
    for (int row = 0; row < 3; ++row) sum += (b[row] - a[row]).length2();
    return btSqrt(sum);
}

// No collider's inner sphere moves farther than the body's centre plus the turn times the farthest collider's
// distance from it; when even that stays within the smallest inner radius, no collider needs a sweep.
bool MovesLessThanItsColliders(const BodyRecord& b, const btTransform& start, const btTransform& end) {
    const btScalar shift = (end.getOrigin() - start.getOrigin()).length();
    const btScalar reach = shift + TurnBound(start.getBasis(), end.getBasis()) * b.childReach;
    return reach * btScalar(1.001) < b.smallestInnerRadius;
}

}  // namespace

float Simulation::ClampFraction(BodyRecord& b, btVector3& normal) {
    const btCompoundShape& compound = *b.compound;
    const btTransform& start = b.stepStart;
    const btTransform& end = b.body->getWorldTransform();
    if (MovesLessThanItsColliders(b, start, end)) return 1;
    float fraction = 1;
    SurfacesNear near = SurfacesNear::Unknown;  // checked once the first collider moves far enough to need a sweep
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btTransform& local = compound.getChildTransform(i);
        float radius = b.innerRadii[static_cast<std::size_t>(i)];
        btVector3 from = start * local.getOrigin(), to = end * local.getOrigin();
        const float length = (to - from).length();
        if (length <= radius || radius <= 0) continue;  // the contact solver copes with this much
        if (near == SurfacesNear::Unknown) near = SurfacesNearPath(b);
        if (near == SurfacesNear::None) return 1;
        btSphereShape sphere(radius);
        SurfaceAhead callback(b);
        const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
        if (near == SurfacesNear::AmongPartners)
            SweepPartners(b, sphere, fromPose, toPose, callback);
        else
            Sweep(sphere, fromPose, toPose, {Layers::All, QueryTriggers::Collide}, callback);
        if (!callback.hasHit()) continue;
        // Stop a little short, so the next step's sweep starts clear of the surface.
        float backOff = 0.1f * radius / length;
        const float stop = std::max(0.0f, static_cast<float>(callback.m_closestHitFraction) - backOff);
        if (stop < fraction) {
            fraction = stop;
            normal = callback.normal;
        }
    }
    return fraction;
}

// Every inner sphere stays inside the body's bounds at both ends of the step, so its path stays inside the box
// around both: when no surface's broadphase box overlaps that box, no sweep can meet anything. The broadphase
// holds a pair for every two of its boxes (the padded ones in its trees) that overlap and may touch, so when the
// path's box lies within the body's own padded box, the surfaces paired with the body are the only ones whose
// boxes can overlap it; otherwise a walk of the broadphase trees finds them. Either way one box test stands in for
// a sweep per collider.
Simulation::SurfacesNear Simulation::SurfacesNearPath(BodyRecord& b) {
    btVector3 startMin, startMax, endMin, endMax;
    b.compound->getAabb(b.stepStart, startMin, startMax);
    b.compound->getAabb(b.body->getWorldTransform(), endMin, endMax);
    startMin.setMin(endMin);
    startMax.setMax(endMax);
    const btDbvtVolume path = btDbvtVolume::FromMM(startMin, startMax);
    const auto* proxy = static_cast<const btDbvtProxy*>(b.body->getBroadphaseHandle());
    if (!proxy || !proxy->leaf->volume.Contain(path))
        return AnySurfaceOverlaps(*_broadphase, path, b) ? SurfacesNear::Anywhere : SurfacesNear::None;
    ListSurfacePartners();
    if (b.partnersPass != _clampPass) return SurfacesNear::None;
    for (const btDbvtProxy* partner : b.surfacePartners)
        if (Intersect(partner->leaf->volume, path)) return SurfacesNear::AmongPartners;
    return SurfacesNear::None;
}

// A collider's sweep when its body's partners hold every surface near its path: the sweep of the casts (the
// query trees' per-object sweep) against each partner whose box meets the sweep's box, instead of a walk of the
// trees along it. The sweep keeps the nearest hit, which does not depend on the order the surfaces are met in.
void Simulation::SweepPartners(const BodyRecord& b, const btSphereShape& sphere, const btTransform& from,
                               const btTransform& to, btCollisionWorld::ConvexResultCallback& callback) {
    const QueryFilter everything{Layers::All, QueryTriggers::Collide};
    if (!_queryTrees) {
        Sweep(sphere, from, to, everything, callback);
        return;
    }
    btVector3 sweepMin = from.getOrigin(), sweepMax = from.getOrigin();
    sweepMin.setMin(to.getOrigin());
    sweepMax.setMax(to.getOrigin());
    const btScalar radius = sphere.getRadius();
    const btVector3 reach(radius, radius, radius);
    const btDbvtVolume sweep = btDbvtVolume::FromMM(sweepMin - reach, sweepMax + reach);
    SweepLine line(sphere, from, to, everything, callback);
    for (const btDbvtProxy* partner : b.surfacePartners)
        if (Intersect(partner->leaf->volume, sweep) && !line.process(partner)) return;
}

// Once per clamp pass, when a body first asks: each dynamic body's broadphase partners that are surfaces for it.
void Simulation::ListSurfacePartners() {
    if (_surfacePartnersListed) return;
    _surfacePartnersListed = true;
    ++_clampPass;
    const auto add = [this](const btBroadphaseProxy& mover, const btBroadphaseProxy& other) {
        if (mover.m_collisionFilterGroup != DynamicGroup) return;
        if (!(other.m_collisionFilterGroup & (StaticGroup | KinematicGroup))) return;
        const ObjectRecord* record = RecordOf(static_cast<const btCollisionObject*>(mover.m_clientObject));
        if (!record || !record->body) return;
        BodyRecord& body = *record->body;
        if (!IsSurfaceFor(body, static_cast<const btCollisionObject*>(other.m_clientObject))) return;
        if (body.partnersPass != _clampPass) {
            body.partnersPass = _clampPass;
            body.surfacePartners.clear();
        }
        body.surfacePartners.push_back(static_cast<const btDbvtProxy*>(&other));
    };
    const btBroadphasePairArray& pairs = _broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        add(*pairs[i].m_pProxy0, *pairs[i].m_pProxy1);
        add(*pairs[i].m_pProxy1, *pairs[i].m_pProxy0);
    }
}

void Simulation::WriteBackBodies() {
    for (auto& b : _bodies) {
        if (!b->body || !b->inWorld || !b->IsDynamic()) continue;
        const bool sleeping = b->body->getActivationState() == ISLAND_SLEEPING;
        Rigidbody::StepPoses& poses = b->rigidbody->_stepPoses;
        if (sleeping && b->restingWritten) {
            poses.fromPosition = poses.toPosition;
            poses.fromRotation = poses.toRotation;
            continue;
        }
        b->restingWritten = sleeping;
        Transform& t = b->rigidbody->transform();
        // The step started from the pushed pose: the sync left the Transform holding it, and nothing moves
        // Transforms between the sync and here.
        assert(b->pushed.Same(t.position(), t.rotation()));
        poses.fromPosition = b->pushed.position;
        poses.fromRotation = b->pushed.rotation;
        b->ObjectPose(poses.toPosition, poses.toRotation);
        t.SetPositionAndRotation(poses.toPosition, poses.toRotation);
        b->pushed = {t.position(), t.rotation()};
    }
}

void Simulation::FollowBodies() {
    for (ColliderRecord* r : StandaloneColliders()) {
        if (!r->owner) continue;
        if (!SameMatrix(r->collider->transform().localToWorldMatrix(), r->pushedMatrix)) PushStandalonePose(*r);
    }
}

}  // namespace Engine::PhysicsDetail
