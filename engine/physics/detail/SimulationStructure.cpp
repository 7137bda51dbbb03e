// Building and rebuilding Bullet objects from the registered colliders and bodies, and pushing Transforms that
// game code moved into the simulation.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine::PhysicsDetail {

namespace {

// Bullet multiplies the friction of the two sides; √0.6 on everything gives every pair 0.6.
constexpr float Friction = 0.7745967f;
constexpr float SleepLinearThreshold = 0.1f;   // m/s
constexpr float SleepAngularThreshold = 0.1f;  // rad/s

bool ScaleWithinTolerance(Vector3 a, Vector3 b) {
    Vector3 d = Abs(a - b);
    return MaxComponent(d) <= 1e-5f * std::max(1.0f, MaxComponent(Abs(a)));
}

// Equal scales, the usual case, are found without the tolerance's arithmetic.
inline bool SameScale(Vector3 a, Vector3 b) {
    return (a.x == b.x && a.y == b.y && a.z == b.z) || ScaleWithinTolerance(a, b);
}

// The frame of a collider's shape relative to a body's object (position and rotation only).
struct LocalFrame {
    Vector3 position;
    Quaternion rotation;
};

LocalFrame FrameRelativeTo(const Collider& collider, const Transform& bodyTransform) {
    const Transform& t = collider.transform();
    Quaternion inverse = Quaternion::Inverse(bodyTransform.rotation());
    return {inverse * (t.TransformPoint(collider.center()) - bodyTransform.position()),
            (inverse * t.rotation()).Normalized()};
}

int StandaloneGroup(const ColliderRecord& record) {
    if (record.collider->isTrigger()) return record.owner ? MovingTriggerGroup : StaticTriggerGroup;
    return record.owner ? KinematicGroup : StaticGroup;
}

// The centre of mass of a body's children at their built frames: volume-weighted over the convex colliders, their
// plain average if all are flat.
Vector3 CenterOfMass(const std::vector<ColliderRecord*>& children) {
    float totalVolume = 0;
    Vector3 weighted, sum;
    for (const ColliderRecord* child : children) {
        totalVolume += child->shape.volume;
        weighted += child->builtLocalPosition * child->shape.volume;
        sum += child->builtLocalPosition;
    }
    if (children.empty()) return {};
    if (totalVolume > 0) return weighted / totalVolume;
    return sum / static_cast<float>(children.size());
}

// The radius of the sphere the fast-body clamp sweeps for a collider: well inside its bounds.
float InnerRadius(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 extent = hi - lo;
    return 0.4f * std::min(extent.x(), std::min(extent.y(), extent.z()));
}

void MeasureChildren(BodyRecord& record) {
    const btCompoundShape& compound = *record.compound;
    record.innerRadii.clear();
    record.smallestInnerRadius = 0;
    record.childReach = 0;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const float radius = InnerRadius(*compound.getChildShape(i));
        record.smallestInnerRadius = i == 0 ? radius : std::min(record.smallestInnerRadius, radius);
        record.innerRadii.push_back(radius);
        const float distance = compound.getChildTransform(i).getOrigin().length();
        record.childReach = std::max(record.childReach, distance);
    }
}

bool SameLocalPlacement(const ColliderRecord& child, const Transform& t, const Transform& bodyTransform,
                        Vector3 bodyScale) {
    return child.localChecked && t.parent() == &bodyTransform && t.localPosition() == child.checkedLocalPosition &&
           t.localRotation() == child.checkedLocalRotation && t.localScale() == child.checkedLocalScale &&
           bodyScale == child.checkedBodyScale;
}

btScalar BreakingThreshold(const btCollisionObject& object) {
    return object.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold);
}

// Whether a compound holds one child placed at its origin without a turn, so the child's shape can stand for it.
bool AtCentreUnturned(const btCompoundShape& compound) {
    if (compound.getNumChildShapes() != 1) return false;
    const btTransform& local = compound.getChildTransform(0);
    return local.getOrigin().length2() <= btScalar(1e-12) && local.getBasis() == btMatrix3x3::getIdentity();
}

}  // namespace

BodyRecord* Simulation::FindOwner(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().Components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->_record) return body->_record;
    return nullptr;
}

void Simulation::SyncStructure() {
    if (!_structureDirty) return;
    _structureDirty = false;
    _queryIndex.Invalidate();
    for (auto& r : _colliders)
        if (r->needsResolve) Resolve(*r);
    for (auto& r : _colliders)
        if (!r->inCompound && r->shapeDirty) RebuildStandalone(*r);
    for (auto& b : _bodies)
        if (b->compoundDirty || b->settingsDirty || !b->body) RebuildBody(*b);
}

void Simulation::Resolve(ColliderRecord& record) {
    record.needsResolve = false;
    record.parentSeen = record.collider->transform().parent();
    Detach(record);
    BodyRecord* owner = FindOwner(*record.collider);
    record.owner = owner;
    record.shapeDirty = true;
    if (owner && !record.collider->isTrigger() && record.collider->IsConvex()) {
        record.inCompound = true;
        owner->children.push_back(&record);
        owner->compoundDirty = true;
    }
}

void Simulation::Detach(ColliderRecord& record) {
    if (record.inCompound) RemoveFromCompound(record);
    RemoveStandaloneObject(record);
    record.owner = nullptr;
}

void Simulation::RemoveFromCompound(ColliderRecord& record) {
    BodyRecord* owner = record.owner;
    record.inCompound = false;
    record.shapeDirty = true;
    if (!owner) return;
    std::replace(owner->children.begin(), owner->children.end(), &record, static_cast<ColliderRecord*>(nullptr));
    // The compound keeps pointing at the shape until its next rebuild, so the body keeps it alive until then.
    owner->retiredShapes.push_back(std::move(record.shape));
    record.shape = {};
    owner->compoundDirty = true;
    _structureDirty = true;
}

void Simulation::RemoveStandaloneObject(ColliderRecord& record) {
    if (record.objects.empty()) return;
    _queryIndex.Invalidate();
    _standaloneListed = false;
    for (auto& object : record.objects) {
        WakeTouching(object.get());
        _world->removeCollisionObject(object.get());
    }
    record.objects.clear();
    record.shape = {};
    record.shapeDirty = true;
}

void Simulation::RebuildStandalone(ColliderRecord& record) {
    RemoveStandaloneObject(record);
    record.shapeDirty = false;
    record.shape = {};
    record.builtScale = record.collider->transform().lossyScale();
    record.collider->BuildShape(record.shape, record.builtScale);
    int flags = record.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (record.collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    for (btCollisionShape* shape : StandaloneShapes(record.shape)) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setUserPointer(&record.objectRecord);
        object->setFriction(Friction);
        object->setRestitution(0);
        object->setCollisionFlags(flags);
        record.objects.push_back(std::move(object));
    }
    if (record.objects.empty()) return;
    _standaloneListed = false;
    btScalar& threshold = record.objectRecord.breakingThreshold;
    threshold = 0;
    for (auto& object : record.objects) threshold = std::max(threshold, BreakingThreshold(*object));
    PushStandalonePose(record);
    const int group = StandaloneGroup(record);
    for (auto& object : record.objects) {
        _world->addCollisionObject(object.get(), group, FilterMaskFor(group));
        // Static geometry counts as resting, so Bullet only tests it against moving objects.
        if (!record.owner) object->setActivationState(ISLAND_SLEEPING);
    }
}

void Simulation::PushStandalonePose(ColliderRecord& record) {
    const Transform& t = record.collider->transform();
    const btTransform pose = ToBt(t.TransformPoint(record.collider->center()), t.rotation());
    for (auto& object : record.objects) {
        object->setWorldTransform(pose);
        if (object->getBroadphaseHandle()) _world->updateSingleAabb(object.get());
    }
    record.pushedMatrix = t.localToWorldMatrix();
    if (record.owner)
        _queryIndex.BodiesMoved();
    else
        _queryIndex.Moved(record.objects);
}

void Simulation::RebuildBody(BodyRecord& record) {
    record.bounds.valid = false;
    record.compoundDirty = false;
    record.settingsDirty = false;
    RemoveBodyFromWorld(record);
    LayOutCompound(record);
    const bool hasShape = record.compound->getNumChildShapes() > 0;
    if (!record.placeholder) record.placeholder = std::make_unique<btSphereShape>(0.5f);
    record.direct = AtCentreUnturned(*record.compound);
    btCollisionShape* shape = record.direct ? record.compound->getChildShape(0)
                              : hasShape    ? static_cast<btCollisionShape*>(record.compound.get())
                                            : static_cast<btCollisionShape*>(record.placeholder.get());
    if (!record.body)
        CreateBulletBody(record, shape);
    else
        record.body->setCollisionShape(shape);
    ApplyBodySettings(record);
    const Transform& t = record.rigidbody->transform();
    btTransform pose = record.BodyTransformFor(t.position(), t.rotation());
    record.body->setWorldTransform(pose);
    record.body->setInterpolationWorldTransform(pose);
    record.pushed = {t.position(), t.rotation()};
    record.restingWritten = false;
    record.kinematicSaves = 2;
    // A body without convex colliders still moves but touches nothing.
    const int group = record.builtKinematic ? KinematicGroup : DynamicGroup;
    _world->addRigidBody(record.body.get(), group, hasShape ? FilterMaskFor(group) : 0);
    record.objectRecord.breakingThreshold = BreakingThreshold(*record.body);
    record.inWorld = true;
    if (record.builtKinematic)
        record.body->forceActivationState(DISABLE_DEACTIVATION);
    else
        record.body->activate(true);
}

void Simulation::LayOutCompound(BodyRecord& record) {
    if (!record.compound) record.compound = std::make_unique<btCompoundShape>();
    btCompoundShape& compound = *record.compound;
    while (int n = compound.getNumChildShapes()) compound.removeChildShapeByIndex(n - 1);
    record.retiredShapes.clear();
    std::erase(record.children, nullptr);
    std::sort(record.children.begin(), record.children.end(), [](const ColliderRecord* a, const ColliderRecord* b) {
        return a->collider->serial() < b->collider->serial();
    });

    const Transform& bodyTransform = record.rigidbody->transform();
    for (ColliderRecord* child : record.children) {
        Vector3 scale = child->collider->transform().lossyScale();
        if (child->shapeDirty || !child->shape.shape || !SameScale(scale, child->builtScale)) {
            child->shape = {};
            child->builtScale = scale;
            child->collider->BuildShape(child->shape, scale);
            child->shapeDirty = false;
        }
        LocalFrame frame = FrameRelativeTo(*child->collider, bodyTransform);
        child->builtLocalPosition = frame.position;
        child->builtLocalRotation = frame.rotation;
        child->localChecked = false;
    }
    record.centerOfMass = CenterOfMass(record.children);
    for (ColliderRecord* child : record.children)
        compound.addChildShape(ToBt(child->builtLocalPosition - record.centerOfMass, child->builtLocalRotation),
                               child->shape.shape.get());
    MeasureChildren(record);
}

void Simulation::CreateBulletBody(BodyRecord& record, btCollisionShape* shape) {
    Rigidbody& rb = *record.rigidbody;
    // No motion state: the simulation reads and writes the body's own pose (Bullet then skips interpolating a
    // pose for every moving body after each step, and takes a kinematic body's pose from the body itself).
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(1, 1, 1));
    info.m_friction = Friction;
    info.m_restitution = 0;
    info.m_linearDamping = 0;  // drag is applied per step by IntegrateVelocities
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = SleepLinearThreshold;
    info.m_angularSleepingThreshold = SleepAngularThreshold;
    record.body = std::make_unique<btRigidBody>(info);
    record.body->setUserPointer(&record.objectRecord);
    // Without torques a spinning body keeps its angular velocity, as game code expects.
    record.body->setFlags(record.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    record.body->setLinearVelocity(ToBt(rb._velocity));
    record.body->setAngularVelocity(ToBt(rb._angularVelocity));
}

void Simulation::ApplyBodySettings(BodyRecord& record) {
    Rigidbody& rb = *record.rigidbody;
    btRigidBody& body = *record.body;
    record.DeriveKinematicVelocity();  // before the settings change the body or its poses
    record.builtKinematic = rb._isKinematic;
    const int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                   btCollisionObject::CF_STATIC_OBJECT);
    if (rb._isKinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        // The inertia is the compound's (a box around the colliders) whether or not Bullet gets a child's shape.
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = record.direct ? record.compound.get() : body.getCollisionShape();
        shape->calculateLocalInertia(rb._mass, inertia);
        body.setMassProps(rb._mass, inertia);
        body.setCollisionFlags(flags);
    }
    body.setAngularFactor(rb._freezeRotation ? 0.0f : 1.0f);
    if (rb._freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    body.updateInertiaTensor();
}

void Simulation::RemoveBodyFromWorld(BodyRecord& record) {
    if (!record.inWorld) return;
    record.DeriveKinematicVelocity();
    WakeTouching(record.body.get());
    _world->removeRigidBody(record.body.get());
    record.inWorld = false;
    _queryIndex.Invalidate();
}

void Simulation::PushBodyPose(BodyRecord& record) {
    const Transform& t = record.rigidbody->transform();
    record.pushed = {t.position(), t.rotation()};
    btTransform pose = record.BodyTransformFor(record.pushed.position, record.pushed.rotation);
    record.body->setWorldTransform(pose);
    if (record.IsDynamic()) {
        record.body->setInterpolationWorldTransform(pose);
        record.body->activate(true);
        record.restingWritten = false;
    }
    if (record.inWorld) _world->PlaceBody(*record.body);
    record.kinematicSaves = 2;
    _queryIndex.BodiesMoved();
}

bool Simulation::ChildrenMoved(BodyRecord& record) const {
    if (PlacedAsChecked(record)) return false;  // found from local placements, without world placements
    if (!ChildrenMovedSinceCheck(record)) return false;  // same placements as when the frames last matched
    const Transform& bodyTransform = record.rigidbody->transform();
    for (const ColliderRecord* child : record.children) {
        if (!child) continue;
        const Transform& childTransform = child->collider->transform();
        if (!SameScale(childTransform.lossyScale(), child->builtScale)) return true;
        // A collider on the body's own object keeps its frame in the body however the object moves: only its
        // scale (compared above) or a new centre (which rebuilds the body) changes that frame.
        if (&childTransform == &bodyTransform) continue;
        LocalFrame frame = FrameRelativeTo(*child->collider, bodyTransform);
        if ((frame.position - child->builtLocalPosition).SqrMagnitude() > 1e-8f) return true;
        if (std::fabs(Quaternion::Dot(frame.rotation, child->builtLocalRotation)) < 1.0f - 1e-6f) return true;
    }
    MarkChildrenChecked(record);
    return false;
}

// Animated parts move and scale their colliders every frame. The body keeps its place in the world with its pairs
// and contacts, instead of leaving it and coming back: the children's frames in the compound are updated (their
// shapes rebuilt where their scale changed), then the centre of mass, the mass properties and the pose are set as
// a rebuild sets them. A body whose children left is rebuilt.
bool Simulation::MoveChildrenInPlace(BodyRecord& record) {
    if (!record.body || !record.compound || !record.inWorld || record.children.empty() || record.direct) return false;
    btCompoundShape& compound = *record.compound;
    if (compound.getNumChildShapes() != static_cast<int>(record.children.size())) return false;
    bool rescaled = false;
    for (const ColliderRecord* child : record.children) {
        if (!child || !child->shape.shape) return false;
        rescaled = rescaled || !SameScale(child->collider->transform().lossyScale(), child->builtScale);
    }
    const Transform& bodyTransform = record.rigidbody->transform();
    record.bounds.valid = false;
    if (rescaled) {
        LayOutCompound(record);
    } else {
        for (ColliderRecord* child : record.children) {
            const LocalFrame frame = FrameRelativeTo(*child->collider, bodyTransform);
            child->builtLocalPosition = frame.position;
            child->builtLocalRotation = frame.rotation;
        }
        record.centerOfMass = CenterOfMass(record.children);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const ColliderRecord& child = *record.children[static_cast<std::size_t>(i)];
            compound.updateChildTransform(
                i, ToBt(child.builtLocalPosition - record.centerOfMass, child.builtLocalRotation), false);
        }
        compound.recalculateLocalAabb();
        MeasureChildren(record);
    }
    ApplyBodySettings(record);
    record.pushed = {bodyTransform.position(), bodyTransform.rotation()};
    const btTransform pose = record.BodyTransformFor(record.pushed.position, record.pushed.rotation);
    record.body->setWorldTransform(pose);
    record.body->setInterpolationWorldTransform(pose);
    record.restingWritten = false;
    record.kinematicSaves = 2;
    if (!record.builtKinematic) record.body->activate(true);
    _world->PlaceBody(*record.body);
    record.objectRecord.breakingThreshold = BreakingThreshold(*record.body);
    MarkChildrenChecked(record);
    return true;
}

// Whether every collider is on the body's own object at its built scale, or on a direct child whose local
// placement and the body's scale are as when its frame last matched: then no frame changed, and no world
// placement of a child has to be brought up to date to see it.
// The body's lossy scale (a walk up its ancestors) is taken once for all its children.
bool Simulation::PlacedAsChecked(const BodyRecord& record) const {
    if (record.children.empty()) return true;
    const Transform& bodyTransform = record.rigidbody->transform();
    const Vector3 bodyScale = bodyTransform.lossyScale();
    for (const ColliderRecord* child : record.children) {
        if (!child) continue;
        const Transform& t = child->collider->transform();
        if (&t == &bodyTransform ? !SameScale(bodyScale, child->builtScale)
                                 : !SameLocalPlacement(*child, t, bodyTransform, bodyScale))
            return false;
    }
    return true;
}

bool Simulation::ChildrenMovedSinceCheck(const BodyRecord& record) const {
    if (record.rigidbody->transform().worldVersion() != record.childrenCheckedVersion) return true;
    for (const ColliderRecord* child : record.children)
        if (child && child->collider->transform().worldVersion() != child->checkedVersion) return true;
    return false;
}

void Simulation::MarkChildrenChecked(BodyRecord& record) const {
    const Transform& bodyTransform = record.rigidbody->transform();
    record.childrenCheckedVersion = bodyTransform.worldVersion();
    const Vector3 bodyScale = bodyTransform.lossyScale();
    for (ColliderRecord* child : record.children) {
        if (!child) continue;
        const Transform& t = child->collider->transform();
        child->checkedVersion = t.worldVersion();
        child->localChecked = t.parent() == &bodyTransform;
        if (!child->localChecked) continue;
        child->checkedLocalPosition = t.localPosition();
        child->checkedLocalRotation = t.localRotation();
        child->checkedLocalScale = t.localScale();
        child->checkedBodyScale = bodyScale;
    }
}

void Simulation::SyncTransforms() {
    for (auto& r : _colliders) {
        if (r->collider->transform().parent() != r->parentSeen) {
            r->needsResolve = true;
            _structureDirty = true;
        }
    }
    SyncStructure();
    PushMovedTransforms();
    _queryIndex.BodiesMoved();  // bodies move in the step that follows, or moved with their pushed transforms
}

void Simulation::PushMovedTransforms() {
    const std::vector<ColliderRecord*>& standalone = StandaloneColliders();
    // A rebuild below marks the list to be taken again at its next use; this walk goes on over the list as it was.
    for (std::size_t i = 0; i < standalone.size(); ++i) {
        ColliderRecord* r = standalone[i];
        const Transform& t = r->collider->transform();
        if (SameMatrix(t.localToWorldMatrix(), r->pushedMatrix)) continue;
        if (SameScale(t.lossyScale(), r->builtScale))
            PushStandalonePose(*r);
        else
            RebuildStandalone(*r);
    }
    for (auto& b : _bodies) {
        if (!b->body) continue;
        const Transform& t = b->rigidbody->transform();
        if (!b->pushed.Same(t.position(), t.rotation())) PushBodyPose(*b);
        if (ChildrenMoved(*b) && !MoveChildrenInPlace(*b)) RebuildBody(*b);
    }
}

void Simulation::WakeTouching(const btCollisionObject* object) {
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == object ? m->getBody1()
                                         : m->getBody1() == object ? m->getBody0()
                                                                    : nullptr;
        if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void Simulation::ForgetOwner(BodyRecord& record) {
    for (auto& r : _colliders) {
        if (r->owner != &record) continue;
        Detach(*r);
        r->needsResolve = true;
        _structureDirty = true;
    }
}

}  // namespace Engine::PhysicsDetail
