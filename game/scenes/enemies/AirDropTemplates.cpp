/*
 * Assembles the air drop's transport plane and paratrooper part by part, and sets up the area tool
 * that goes with them. Each template pairs a name with a root builder; the builder adds the body,
 * colliders and enemy component to the root, then passes that component to helpers that build
 * children and store pointers to them in it. The component must therefore exist before the helpers
 * run. ValidateTransportPlaneTemplate builds a throwaway plane to check the result of that wiring.
 */
#include "game/scenes/enemies/AirDropTemplates.h"

#include <stdexcept>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameConfig.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/Health.h"
#include "game/scenes/enemies/EnemyParts.h"
#include "game/scenes/enemies/ParachuteLook.h"
#include "game/scenes/enemies/SoldierModel.h"

namespace Quellfort::Scenes {

namespace {

using Engine::Vector3;
using namespace Parts;

// Transport plane tuning.
constexpr float TransportPlaneMass = 30000;
constexpr float TransportPlaneSpeed = 100;           // metres per second
constexpr float TransportPropellerSpeed = 1080;      // degrees per second
// Paratrooper tuning.
constexpr float ParatrooperMass = 90;
constexpr float CanopyHeight = 4.5f;                 // canopy centre above the soldier's feet

// The explosion sits 2 m ahead of the fuselage centre, level with the wings' z; the last two
// values are the smoke and flame sizes.
void AddPlaneExplosion(Engine::GameObject& root) { AddExplosion(root, {0, 0, 2}, 4.0f, 3.0f); }

// Only builds what is seen, and fills plane.propellers on the way. The colliders are added to the
// root by BuildTransportPlane, so moving or resizing a part here does not change what can be hit.
void BuildTransportPlaneModel(Engine::GameObject& root, EnemyTransportPlane& plane) {
    Engine::GameObject& model = Child(root, "Model", Vector3::zero());
    Part(model, "Fuselage", "transport_fuselage", "transport_grey", {0, 0, 0}, {4.5f, 4.5f, 30});
    Part(model, "Wings", "transport_wing", "transport_grey", {0, 1.6f, 2}, {40, 0.5f, 5});
    Part(model, "Engines", "transport_engines", "transport_grey", Vector3::zero());
    Part(model, "Tail", "transport_tail", "transport_grey", {0, 3.5f, -13}, {0.4f, 5, 4});
    Part(model, "Stabiliser", "transport_wing", "transport_grey", {0, 1.5f, -13}, {12, 0.3f, 3});
    // The rear ramp under the tail, lowered for the jump.
    Engine::GameObject& rearDoor = Child(model, "RearDoor", {0, -1.7f, -9.5f});
    // The panel below is 3.5 m long and centred at z = -1.75, so its front edge lies on this pivot
    // and the tilt swings it like a hinged door.
    rearDoor.transform().SetLocalRotation(Engine::Quaternion::Euler(-15, 0, 0));
    Part(rearDoor, "RearDoorPanel", "box", "transport_grey", {0, 0, -1.75f}, {2.8f, 0.2f, 3.5f});
    for (float x : {-12.0f, -6.5f, 6.5f, 12.0f}) {
        // The list's size before the push gives the index, so the names run from Propeller0 at x =
        // -12 to Propeller3 at x = 12.
        const std::string name = "Propeller" + std::to_string(plane.propellers.size());
        Engine::GameObject& propeller = Child(root, name, {x, 1.2f, 5});
        Part(propeller, "Blades", "propeller_blades", "gun_metal", Vector3::zero(), {3.6f, 0.3f, 0.1f});
        // The pivot is stored rather than the blades: turning it spins the blades without touching
        // their stretched scale.
        plane.propellers.push_back(&propeller.transform());
    }
}

void BuildTransportPlane(Engine::GameObject& root) {
    root.SetLayer(GameConfig::LAYER_ENAMY());
    auto& body = root.AddComponent<Engine::Rigidbody>();
    body.SetKinematic(false);
    body.SetUseGravity(false);  // flies level until it is shot down
    body.SetMass(TransportPlaneMass);
    body.SetDrag(0);
    // The three boxes repeat the size and position of the Fuselage, Wings and Tail parts; change
    // them together. Engines, stabiliser, ramp and propellers have no collider.
    root.AddComponent<Engine::BoxCollider>(Vector3{4.5f, 4.5f, 30}, Vector3::zero());
    root.AddComponent<Engine::BoxCollider>(Vector3{40, 0.5f, 5}, Vector3{0, 1.6f, 2});
    root.AddComponent<Engine::BoxCollider>(Vector3{0.4f, 5, 4}, Vector3{0, 3.5f, -13});  // the fin
    auto& plane = root.AddComponent<EnemyTransportPlane>();
    plane.metal = true;
    plane.health = &root.AddComponent<Health>();
    plane.rigidbody = &body;
    plane.moveSpeed = TransportPlaneSpeed;
    plane.propellerRotateSpeed = TransportPropellerSpeed;
    BuildTransportPlaneModel(root, plane);
    // Paratroopers leave through the tail ramp, well below and behind the fuselage's collider.
    for (float x : {-1.2f, 1.2f}) {
        // The fuselage box ends at y = -2.25 and z = -15, so a point at y = -4.5 and z = -17 lies
        // 2.25 m below and 2 m behind it.
        Engine::GameObject& point = Child(root, "AirDropPoint" + std::to_string(plane.innerEnemyAirDropPoints.size()),
                                          {x, -4.5f, -17});
        plane.innerEnemyAirDropPoints.push_back(&point.transform());
    }
    // The single drop point is the first of the list, at x = -1.2. front() needs a filled list, so
    // this has to follow the loop.
    plane.innerEnemyAirDropPoint = plane.innerEnemyAirDropPoints.front();
    AddPlaneExplosion(root);
}

void BuildParatrooperModel(Engine::GameObject& root, EnemyAirDropSoldier& paratrooper) {
    Engine::GameObject& model = Child(root, "Model", Vector3::zero());
    BuildSoldierParts(model);
    // The limbs carry only meshes (the capsule sits on the root, the canopy's box beside the model): posed only
    // when seen.
    model.AddComponent<Engine::Animator>(ParatrooperAnimatorController())
        .SetCullingMode(Engine::AnimatorCullingMode::CullPosesWhenNotDrawn);
    // The model object stands for the whole soldier: the body parts hang below it, while the
    // parachute is its sibling and is not covered.
    paratrooper.soldierObjs = {&model};
}

// The cloth's size is set on the Canopy part and not on the Parachute pivot. A pivot scaled by {6,
// 1.2, 6} would also stretch the lines, which are modelled in metres, and the box collider.
void BuildParachute(Engine::GameObject& root, EnemyAirDropSoldier& paratrooper) {
    Engine::GameObject& canopy = Child(root, "Parachute", {0, CanopyHeight, 0});
    // A layer of its own lets hits on the canopy be told apart from hits on the soldier's capsule,
    // which is on the root's layer.
    canopy.SetLayer(GameConfig::LAYER_PARACHUTE());
    Engine::GameObject& cloth = Part(canopy, "Canopy", "parachute_canopy", "parachute_cloth", Vector3::zero(), {6, 1.2f, 6});
    // Lines in metres from the canopy's rim down to the risers in the soldier's raised hands; they open, tear
    // and collapse with the canopy's scale.
    Part(canopy, "Lines", "parachute_lines", "parachute_cord", Vector3::zero());
    canopy.AddComponent<Engine::BoxCollider>(Vector3{6, 1.2f, 6}, Vector3::zero());
    canopy.AddComponent<ParachuteLook>().canopy = cloth.GetComponent<Engine::MeshRenderer>();
    // The enemy component gets the pivot, so moving or scaling it takes cloth, lines and collider
    // along together.
    paratrooper.parachute = &canopy.transform();
}

void BuildParatrooper(Engine::GameObject& root) {
    root.SetLayer(GameConfig::LAYER_ENAMY());
    auto& body = root.AddComponent<Engine::Rigidbody>();
    body.SetKinematic(false);
    body.SetUseGravity(true);
    body.SetMass(ParatrooperMass);
    body.SetFreezeRotation(true);  // hangs upright under the canopy
    // Radius 0.4 and height 1.8 around y = 0.9 span y = 0 to 1.8, which puts the root's origin at
    // the feet. The canopy box, 1.2 high around 4.5, starts at 3.9, so 2.1 m stay free above the
    // head.
    root.AddComponent<Engine::CapsuleCollider>(0.4f, 1.8f, Vector3{0, 0.9f, 0});
    auto& paratrooper = root.AddComponent<EnemyAirDropSoldier>();
    paratrooper.metal = false;
    paratrooper.health = &root.AddComponent<Health>();
    paratrooper.rigidbody = &body;
    BuildParatrooperModel(root, paratrooper);
    BuildParachute(root, paratrooper);
}

}  // namespace

// The builder is handed over as a function and not called here, so asking for a template creates
// no objects.
Engine::TemplateOf<EnemyTransportPlane> EnemyTransportPlaneTemplate() {
    return {Engine::Template{"EnemyTransportPlane", BuildTransportPlane}};
}

Engine::TemplateOf<EnemyAirDropSoldier> EnemyAirDropSoldierTemplate() {
    return {Engine::Template{"EnemyAirDropSoldier", BuildParatrooper}};
}

void ValidateTransportPlaneTemplate(const Engine::TemplateOf<EnemyTransportPlane>& prefab) {
    if (!prefab) throw std::logic_error("EnemyFactory: enemyTransportPlanePrefab is not set");
    // Built under an inactive parent, the instance never wakes: nothing runs, nothing registers.
    Engine::GameObject& probe = Engine::GameObject::Create("TransportPlaneTemplateCheck");
    // Must come before Instantiate: a plane built under an active parent would wake.
    probe.SetActive(false);
    Engine::GameObject& instance = Engine::Instantiate(prefab.base, &probe.transform());
    auto* plane = instance.GetComponent<EnemyTransportPlane>();
    std::string error;
    if (!plane)
        error = "template '" + prefab.base.name + "' has no EnemyTransportPlane on its root";
    else if (plane->innerEnemyAirDropPoints.empty())
        error = "transport plane template '" + prefab.base.name +
                "' has no innerEnemyAirDropPoints: its paratroopers could never leave the plane";
    // Problems are collected in a string instead of thrown on the spot, so the probe and the plane
    // below it are destroyed on either outcome. The plane pointer is dead after this line.
    Engine::DestroyImmediate(&probe);
    if (!error.empty()) throw std::logic_error(error);
}

AirDropAreaTool& BuildAirDropAreaTool(Engine::GameObject& object, const AirDropAreaLayout& layout) {
    auto& tool = object.AddComponent<AirDropAreaTool>();
    Engine::Transform* point = nullptr;
    // Looks at direct children only. There is no early exit, so with several children of that name
    // the last one is taken; with none the pointer stays null and a child is created.
    for (int i = 0; i < object.transform().childCount(); ++i)
        if (object.transform().GetChild(i).gameObject().name() == "DirectionPoint")
            point = &object.transform().GetChild(i);
    if (!point) point = &Engine::GameObject::Create("DirectionPoint", &object.transform()).transform();
    // Normalising makes the direction's length irrelevant. With the default layout the radius is
    // (40 + 120) / 2 = 80, so the point lands at {0, 0, 80} in the tool's local space.
    point->SetLocalPosition(layout.direction.Normalized() * ((layout.minRadius + layout.maxRadius) / 2));
    tool.directionPoint = point;
    tool.angleRange = layout.angleRange;
    tool.minRadius = layout.minRadius;
    tool.maxRadius = layout.maxRadius;
    tool.showRandomPos = false;
    // Runs last, once the point, the angle and both radii are in place.
    tool.Validate();
    return tool;
}

}  // namespace Quellfort::Scenes
