#include "engine/physics/detail/Records.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"

namespace Engine::PhysicsDetail {

int FilterMaskFor(int group) {
    switch (group) {
        case StaticGroup: return DynamicGroup | MovingTriggerGroup;
        case KinematicGroup: return DynamicGroup | StaticTriggerGroup | MovingTriggerGroup;
        case StaticTriggerGroup: return DynamicGroup | KinematicGroup | MovingTriggerGroup;
        default: return DynamicGroup | StaticGroup | KinematicGroup | StaticTriggerGroup | MovingTriggerGroup;
    }
}

bool Accepts(const Collider& collider, LayerMask mask, QueryTriggers triggers) {
    if (triggers == QueryTriggers::Ignore && collider.isTrigger()) return false;
    return Layers::Contains(mask, collider.gameObject().layer());
}

std::vector<btCollisionShape*> StandaloneShapes(const ShapeBuild& build) {
    if (build.shape) return {build.shape.get()};
    std::vector<btCollisionShape*> shapes;
    for (const auto& part : build.meshParts) shapes.push_back(part.get());
    return shapes;
}

ObjectRecord* RecordOf(const btCollisionObject* object) {
    return object ? static_cast<ObjectRecord*>(object->getUserPointer()) : nullptr;
}

Collider* ObjectRecord::ColliderAt(int childIndex) const {
    if (collider) return collider->collider;
    // A body simulated with its one collider's shape has no child indices: every hit is on that collider.
    if (body && body->direct) childIndex = 0;
    if (!body || childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) return nullptr;
    ColliderRecord* child = body->children[static_cast<std::size_t>(childIndex)];
    return child ? child->collider : nullptr;
}

BodyRecord* ObjectRecord::Owner() const { return body ? body : (collider ? collider->owner : nullptr); }

bool ObjectRecord::AnyAccepted(LayerMask mask, QueryTriggers triggers) const {
    if (collider) return Accepts(*collider->collider, mask, triggers);
    if (!body) return false;
    for (const ColliderRecord* child : body->children)
        if (child && Accepts(*child->collider, mask, triggers)) return true;
    return false;
}

LayerMask ObjectRecord::LayersNow() const {
    if (collider) return Layers::MaskOf(collider->collider->gameObject().layer());
    LayerMask layers = 0;
    if (!body) return layers;
    for (const ColliderRecord* child : body->children)
        if (child) layers |= Layers::MaskOf(child->collider->gameObject().layer());
    return layers;
}

bool LayersMakeContact(const ObjectRecord& object0, const ObjectRecord& object1) {
    LayerMask layers0 = object0.LayersNow();
    const LayerMask layers1 = object1.LayersNow();
    for (int layer = 0; layers0; ++layer, layers0 >>= 1)
        if ((layers0 & 1) && (Layers::ContactMask(layer) & layers1)) return true;
    return false;
}

bool LayersMakeContact(const Collider* collider0, const Collider* collider1) {
    if (!collider0 || !collider1) return true;
    return Layers::Contains(Layers::ContactMask(collider0->gameObject().layer()), collider1->gameObject().layer());
}

void BodyRecord::ObjectPose(Vector3& position, Quaternion& rotation) const {
    const btTransform& t = body->getWorldTransform();
    const Quaternion bodyRotation = FromBt(t.getRotation());  // the basis is turned into a quaternion once
    position = FromBt(t.getOrigin()) - bodyRotation * centerOfMass;
    rotation = bodyRotation.Normalized();
}

btTransform BodyRecord::BodyTransformFor(Vector3 objectPosition, Quaternion objectRotation) const {
    return ToBt(objectPosition + objectRotation * centerOfMass, objectRotation);
}

void BodyRecord::DeferKinematicVelocity(btScalar timeStep) {
    // A waiting derivation nobody read is replaced: its velocity would have been overwritten unread.
    kinematicFrom = body->getInterpolationWorldTransform();
    body->getInterpolationWorldTransform() = body->getWorldTransform();
    kinematicStep = timeStep;
    kinematicPending = true;
}

// Bullet's own derivation, between the poses the step recorded: the body's pose is the one it had at the step
// for the call and is put back after (game code may have moved the body since).
void BodyRecord::DeriveDeferredVelocity() {
    kinematicPending = false;
    btTransform& pose = body->getWorldTransform();
    btTransform& interpolated = body->getInterpolationWorldTransform();
    const btTransform now = pose;
    pose = interpolated;
    interpolated = kinematicFrom;
    body->saveKinematicState(kinematicStep);
    pose = now;
}

btVector3 BodyRecord::LinearVelocity() const {
    // Bullet's linear part of the derivation, which needs no turn.
    if (!kinematicPending) return body->getLinearVelocity();
    return (body->getInterpolationWorldTransform().getOrigin() - kinematicFrom.getOrigin()) / kinematicStep;
}

}  // namespace Engine::PhysicsDetail
