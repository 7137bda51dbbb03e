/*
 * Assembles the attack helicopter and the ground-attack plane as object trees. Both builders start
 * from MakeAirBody, which prepares the root's layer and rigid body, then add colliders, the enemy
 * component and its tuning, and finally the visible parts, whose pivots and fire points are stored
 * back in the component. The shared pieces, from muzzle flashes to the health bar, come from the
 * Parts helpers. The template functions at the end only wrap these builders.
 */
#include "game/scenes/enemies/AirEnemyTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConfig.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/Health.h"
#include "game/enemies/WorldspaceHealthBar.h"
#include "game/scenes/enemies/EnemyParts.h"

namespace Quellfort::Scenes {

namespace {

using Engine::Vector3;
using namespace Parts;

// Layer "Enemy" and a dynamic body that the unit's own code steers (gravity off until it is shot down).
Engine::Rigidbody& MakeAirBody(Engine::GameObject& root, float mass) {
    root.SetLayer(GameConfig::LAYER_ENAMY());
    auto& body = root.AddComponent<Engine::Rigidbody>();
    // Not kinematic, so the physics moves the body by its velocity; with gravity and drag off it
    // keeps its speed and height until something changes them.
    body.SetKinematic(false);
    body.SetUseGravity(false);
    body.SetMass(mass);
    body.SetDrag(0);
    body.SetAngularDrag(0.05f);
    return body;
}

void BuildHelicopter(Engine::GameObject& root) {
    auto& rigidbody = MakeAirBody(root, 5000);
    // The cabin with its gun pods and skids, and the tail boom with its fin (the spinning rotors are not hit).
    root.AddComponent<Engine::BoxCollider>(Vector3{3.4f, 3.0f, 7.0f}, Vector3{0, -0.1f, 0.7f});
    // Reaches up to y = 0.9 + 1.3 = 2.2 and back to z = -5.6 - 2.5 = -8.1, exactly where the Fin
    // part ends.
    root.AddComponent<Engine::BoxCollider>(Vector3{0.8f, 2.6f, 5.0f}, Vector3{0, 0.9f, -5.6f});
    auto& helicopter = root.AddComponent<EnemyHelicopter>();
    helicopter.metal = true;
    helicopter.health = &root.AddComponent<Health>();
    helicopter.rigidbody = &rigidbody;
    helicopter.mainPropellerRotateSpeed = 3600;
    helicopter.smallPropellerRotateSpeed = 1800;
    helicopter.moveSpeed = 40;
    helicopter.bulletSpeed = 100;

    // Everything visible hangs below the banking body, so the whole airframe leans into turns.
    Engine::GameObject& body = Child(root, "Body", Vector3::zero());
    // Rotors, gun pods and fire points hang below this pivot and lean with it. The colliders sit
    // on the root, so a lean of the pivot alone does not turn them.
    helicopter.body = &body.transform();
    Part(body, "Cabin", "helicopter_cabin", "helicopter_green", {0, 0, 0.8f}, {2.2f, 2.4f, 5.5f});
    Part(body, "Canopy", "helicopter_canopy", "glass", {0, 0.5f, 3.4f}, {1.6f, 1.2f, 1.6f});
    Part(body, "TailBoom", "helicopter_tail", "helicopter_green", {0, 0.4f, -4.8f}, {0.6f, 0.7f, 6.0f});
    Part(body, "Fin", "helicopter_fin", "helicopter_green", {0, 1.3f, -7.6f}, {0.2f, 1.8f, 1.0f});
    Part(body, "Skids", "helicopter_skids", "gun_metal", {0, -1.5f, 0.5f}, {2.4f, 0.2f, 4.5f});
    Engine::GameObject& mainRotor = Child(body, "MainPropeller", {0, 1.55f, 0.5f});
    // The two blades form a cross by swapping the x and z scale, 12 m along z here and along x in
    // BladeB, so neither part needs a rotation.
    Part(mainRotor, "BladeA", "rotor_blade", "rotor_dark", Vector3::zero(), {0.35f, 0.06f, 12.0f});
    Part(mainRotor, "BladeB", "rotor_blade", "rotor_dark", Vector3::zero(), {12.0f, 0.06f, 0.35f});
    helicopter.mainPropeller = &mainRotor.transform();
    // Set 0.45 m to the side so that the blade clears the fin, which is only 0.1 m thick on each
    // side of its centre.
    Engine::GameObject& tailRotor = Child(body, "SmallPropeller", {0.45f, 1.3f, -7.6f});
    Part(tailRotor, "Blade", "rotor_blade", "rotor_dark", Vector3::zero(), {0.05f, 2.4f, 0.25f});
    helicopter.smallPropeller = &tailRotor.transform();

    // Runs twice, with side -1 for the left and +1 for the right, which gives x = -1.5 and x =
    // 1.5. The same flag picks the names and the fields to fill, so a side's point and flash
    // cannot be mixed up.
    for (int side = -1; side <= 1; side += 2) {
        const bool left = side < 0;
        const float x = 1.5f * static_cast<float>(side);
        Part(body, left ? "GunPodLeft" : "GunPodRight", "gun_pod", "gun_metal", {x, -0.6f, 1.5f}, {0.35f, 0.35f, 2.0f});
        // The pod is 2 m long around z = 1.5 and ends at 2.5, so the fire point lies 0.2 m in
        // front of its muzzle.
        Engine::GameObject& firePoint = Child(body, left ? "LeftFirePoint" : "RightFirePoint", {x, -0.6f, 2.7f});
        auto& flash = MuzzleFlash(firePoint, 0.6f);
        (left ? helicopter.leftFirePoint : helicopter.rightFirePoint) = &firePoint.transform();
        (left ? helicopter.leftMuzzleFlash : helicopter.rightMuzzleFlash) = &flash;
    }
    AddExplosion(root, {0, 0.2f, 0.5f}, 3.0f, 2.0f);
    // Attached to the root and not to Body, so the bar stays level while the airframe leans.
    AddHealthBar(root, 3.5f, 3.0f);
}

void BuildPlane(Engine::GameObject& root) {
    auto& rigidbody = MakeAirBody(root, 4000);
    root.AddComponent<Engine::BoxCollider>(Vector3{1.6f, 1.8f, 9.0f}, Vector3::zero());
    root.AddComponent<Engine::BoxCollider>(Vector3{11.0f, 0.4f, 2.2f}, Vector3{0, -0.2f, 0.6f});
    // Same size and place as the Fin part along y and z, but 0.3 m thick instead of 0.2.
    root.AddComponent<Engine::BoxCollider>(Vector3{0.3f, 1.8f, 1.3f}, Vector3{0, 1.1f, -3.9f});  // the fin
    auto& plane = root.AddComponent<EnemyPlane>();
    plane.metal = true;
    plane.health = &root.AddComponent<Health>();
    plane.rigidbody = &rigidbody;
    plane.moveSpeed = 100;
    plane.frontPropellerRotateSpeed = 3600;
    plane.bulletSpeed = 100;
    plane.planeSoundDistance = 200;

    Engine::GameObject& model = Child(root, "Model", Vector3::zero());
    Part(model, "Fuselage", "plane_fuselage", "plane_grey", Vector3::zero(), {1.4f, 1.6f, 8.6f});
    Part(model, "Cockpit", "plane_cockpit", "glass", {0, 0.9f, 0.8f}, {0.9f, 0.7f, 1.8f});
    // No scale is passed, so it stays at one and the mesh brings its own size. The wing box above
    // is centred on the same point and has to be kept in step with that mesh.
    Part(model, "Wings", "plane_wing_swept", "plane_grey", {0, -0.2f, 0.6f});
    Part(model, "Tailplane", "plane_wing", "plane_grey", {0, 0.2f, -3.9f}, {4.0f, 0.2f, 1.2f});
    Part(model, "Fin", "plane_fin", "plane_grey", {0, 1.1f, -3.9f}, {0.2f, 1.8f, 1.3f});
    // The fuselage part ends at z = 4.3, so the propeller turns 0.2 m in front of the nose. Its
    // blades are long in x and y, which makes the disc face forward.
    Engine::GameObject& propeller = Child(root, "FrontPropeller", {0, 0, 4.5f});
    Part(propeller, "BladeA", "rotor_blade", "rotor_dark", Vector3::zero(), {0.2f, 2.6f, 0.08f});
    Part(propeller, "BladeB", "rotor_blade", "rotor_dark", Vector3::zero(), {2.6f, 0.2f, 0.08f});
    plane.frontPropeller = &propeller.transform();

    for (int side = -1; side <= 1; side += 2) {
        const bool left = side < 0;
        // The wing box ends at z = 0.6 + 1.1 = 1.7, so the guns fire from 0.3 m ahead of the wing,
        // 2.2 m to either side.
        Engine::GameObject& firePoint =
            Child(root, left ? "LeftFirePoint" : "RightFirePoint", {2.2f * static_cast<float>(side), -0.3f, 2.0f});
        auto& flash = MuzzleFlash(firePoint, 0.5f);
        (left ? plane.leftFirePoint : plane.rightFirePoint) = &firePoint.transform();
        (left ? plane.leftMuzzleFlash : plane.rightMuzzleFlash) = &flash;
    }
    AddExplosion(root, {0, 0, 0.5f}, 2.5f, 1.6f);
    AddHealthBar(root, 2.8f, 3.0f);
}

}  // namespace

Engine::TemplateOf<EnemyHelicopter> EnemyHelicopterTemplate() {
    return {Engine::Template{"EnemyHelicopter", BuildHelicopter}};
}

Engine::TemplateOf<EnemyPlane> EnemyPlaneTemplate() { return {Engine::Template{"EnemyPlane", BuildPlane}}; }

}  // namespace Quellfort::Scenes
