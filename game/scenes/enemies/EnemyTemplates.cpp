/*
 * Assembles the ground and sea enemies in code. Each builder receives a root object, puts the
 * body, colliders, health and unit component on it, hangs the visible parts under a "Model" child
 * and links the pieces to each other through the unit's fields. The three troopships share one
 * builder and differ only in the shape handed to it. The template functions pair a builder with a
 * name, and BuildEnemyFactory stores these templates in the factory with the scene's references
 * before it has the whole set validated.
 */
#include "game/scenes/enemies/EnemyTemplates.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/WheelSpin.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConfig.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/Health.h"
#include "game/enemies/WorldspaceHealthBar.h"
#include "game/scenes/enemies/AirDropTemplates.h"
#include "game/scenes/enemies/AirEnemyTemplates.h"
#include "game/scenes/enemies/EnemyParts.h"
#include "game/scenes/enemies/VehicleLooks.h"
#include "game/ui/hud/EnemyMarkers.h"

namespace Quellfort::Scenes {

namespace {

using Engine::Vector3;
using namespace Parts;

// The rolling radius given to the wheel spin for the tank's road wheels. One turn covers 2 x pi x
// 0.34, about 2.14 m, so a smaller value makes the wheels spin faster over the same ground.
constexpr float TankRoadWheelRadius = 0.34f;

// Layer "Enemy" and a kinematic body on the root: the enemy's colliders sit on the root itself, so a hit
// collider's object is the enemy's object. Driven by its agent or its own code, never by forces.
void MakeEnemyBody(Engine::GameObject& root, float mass) {
    root.SetLayer(GameConfig::LAYER_ENAMY());
    auto& body = root.AddComponent<Engine::Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    body.SetMass(mass);
}

Health& AddHealth(Engine::GameObject& root) { return root.AddComponent<Health>(); }

// Filled by position in the builders, and since all six are floats a swapped pair still compiles.
// The soldier's {2.2, 6, 360, 0.3, 0.4, 1.8} reads as speed 2.2, acceleration 6, turning 360,
// stopping distance 0.3, radius 0.4 and height 1.8.
struct AgentTuning {
    float speed, acceleration, angularSpeed, stoppingDistance, radius, height;
};

// Agent settings that AgentTuning does not list keep the component's defaults. The returned
// reference lets the builder store the agent in its unit.
Engine::NavAgent& AddAgent(Engine::GameObject& root, const AgentTuning& t) {
    auto& agent = root.AddComponent<Engine::NavAgent>();
    agent.speed = t.speed;
    agent.acceleration = t.acceleration;
    agent.angularSpeed = t.angularSpeed;
    agent.stoppingDistance = t.stoppingDistance;  // below the 1 m arrival distance, so units always arrive
    agent.radius = t.radius;
    agent.height = t.height;
    return agent;
}

// Gameplay components go on the root and the animated body under "Model". Unlike the vehicles and
// ships, a soldier gets no explosion and no health bar.
void BuildSoldier(Engine::GameObject& root) {
    MakeEnemyBody(root, 80);
    // Shoulders, pack and the rifle at the port, from the boots to the helmet.
    root.AddComponent<Engine::CapsuleCollider>(0.35f, 1.8f, Vector3{0, 0.9f, 0.08f});
    auto& soldier = root.AddComponent<EnemySoldier>();
    soldier.metal = false;
    soldier.health = &AddHealth(root);
    soldier.navMeshAgent = &AddAgent(root, {2.2f, 6.0f, 360.0f, 0.3f, 0.4f, 1.8f});
    // Not to be confused with the agent's own stoppingDistance of 0.3: this range of 20 to 40 lies
    // wholly beyond LimitedMinEnemyDistance, which is 12.
    soldier.minStoppingDistance = 20;
    soldier.maxStoppingDistance = 40;
    soldier.canAttack = true;
    soldier.attackInterval = 3;
    soldier.bulletSpeed = 100;

    Engine::GameObject& model = Child(root, "Model", Vector3::zero());
    BuildSoldierParts(model);
    soldier.animator = &model.AddComponent<Engine::Animator>(SoldierAnimatorController());
    // The limbs carry only meshes (the colliders and the fire point sit on the root): posed only when seen.
    soldier.animator->SetCullingMode(Engine::AnimatorCullingMode::CullPosesWhenNotDrawn);
    // Measures how far the root moves over the ground and sets the animator's speed from it, so
    // that the feet keep pace while the walk plays.
    root.AddComponent<StrideSync>().animator = soldier.animator;

    // The muzzle of the rifle raised to the shoulder in the aiming pose.
    Engine::GameObject& firePoint = Child(root, "FirePoint", {0.13f, 1.37f, 0.78f});
    // The point hangs off the root, so the rifle's animation does not move it. Its height follows
    // the aim pose: pelvis 0.95 - 0.03 plus the rifle's 0.44 gives 1.36, close to the 1.37 used
    // here, and x is the same 0.13. Move it when that pose changes.
    soldier.firePoint = &firePoint.transform();
    soldier.muzzleFlash = &MuzzleFlash(firePoint, 0.25f);
}

void BuildTank(Engine::GameObject& root) {
    MakeEnemyBody(root, 30000);
    // Tracks to turret roof, the gun's muzzle included.
    root.AddComponent<Engine::BoxCollider>(Vector3{3.4f, 2.4f, 6.8f}, Vector3{0, 1.2f, 0.3f});
    auto& tank = root.AddComponent<EnemyTank>();
    tank.metal = true;
    tank.health = &AddHealth(root);
    // The agent's size follows the box collider: radius 1.8 is just over half its width (3.4 / 2 =
    // 1.7) and the height is the same 2.4. Change them together.
    tank.navMeshAgent = &AddAgent(root, {3.5f, 3.0f, 60.0f, 0.5f, 1.8f, 2.4f});
    tank.minStoppingDistance = 30;
    tank.maxStoppingDistance = 50;
    tank.canAttack = true;
    tank.attackInterval = 4;
    tank.bulletSpeed = 80;

    Engine::GameObject& model = Child(root, "Model", Vector3::zero());
    Part(model, "TracksLeft", "tank_track", "tank_track", {-1.45f, 0.45f, 0}, {0.6f, 0.9f, 6.2f});
    Part(model, "TracksRight", "tank_track", "tank_track", {1.45f, 0.45f, 0}, {0.6f, 0.9f, 6.2f});
    // Road wheels inside the tracks, rolling with the ground covered.
    auto& wheels = root.AddComponent<Engine::WheelSpin>();
    wheels.rollOnlyWhenDrawn = true;  // the wheels carry only meshes
    // Five axles 1.1 apart, centred on the model: i = 0 is the rearmost at z = -2.2 and i = 4 the
    // foremost at 2.2.
    for (int i = 0; i < 5; ++i)
        for (float x : {-1.45f, 1.45f}) {
            const std::string name = std::string(x < 0 ? "RoadWheelL" : "RoadWheelR") + std::to_string(i);
            Engine::GameObject& wheel =
                Part(model, name, "tank_roadwheel", "tank_green", {x, 0.36f, -2.2f + 1.1f * static_cast<float>(i)});
            wheels.AddWheel(wheel.transform(), TankRoadWheelRadius);
        }
    Part(model, "Hull", "tank_hull", "tank_green", {0, 1.1f, 0}, {2.9f, 0.9f, 5.8f});
    // The turret turns toward the position on its own; the barrel rides in it.
    Engine::GameObject& turretRing = Child(model, "TurretRing", {0, 1.9f, -0.3f});
    Engine::GameObject& turret = Part(turretRing, "Turret", "tank_turret", "tank_green", Vector3::zero(), {2.1f, 0.8f, 2.6f});
    Part(turretRing, "Barrel", "tank_barrel", "gun_metal", {0, 0, 1.2f}, {0.08f, 0.1f, 1.1f});
    // TurretAim replaces the ring's whole local rotation with a turn about y, so a tilt given to
    // the ring would be lost. Tilt the parts under it instead.
    root.AddComponent<TurretAim>().turret = &turretRing.transform();
    (void)turret;

    // The collider's front is at z = 0.3 + 6.8 / 2 = 3.7, so shots start 0.2 ahead of the tank's
    // own box.
    Engine::GameObject& firePoint = Child(root, "FirePoint", {0, 1.95f, 3.9f});
    tank.firePoint = &firePoint.transform();
    tank.muzzleFlash = &MuzzleFlash(firePoint, 1.2f);
    AddExplosion(root, {0, 1.6f, 0}, 3.0f, 1.8f);
    AddHealthBar(root, 3.6f, 3.0f);
}

// Laid out like the tank, but with canAttack false it has no fire point, muzzle flash or bullet
// speed; it has a spawn point for its passengers instead.
void BuildTruck(Engine::GameObject& root) {
    MakeEnemyBody(root, 8000);
    root.AddComponent<Engine::BoxCollider>(Vector3{2.6f, 2.8f, 6.8f}, Vector3{0, 1.4f, 0});
    auto& truck = root.AddComponent<EnemyTruck>();
    truck.metal = true;
    truck.health = &AddHealth(root);
    truck.navMeshAgent = &AddAgent(root, {5.0f, 4.0f, 90.0f, 0.5f, 1.5f, 2.8f});
    truck.minStoppingDistance = 35;
    truck.maxStoppingDistance = 55;
    truck.canAttack = false;  // a truck only carries soldiers
    truck.attackInterval = 3;

    Engine::GameObject& model = Child(root, "Model", Vector3::zero());
    Part(model, "Chassis", "truck_chassis", "truck_olive", {0, 0.7f, 0}, {2.4f, 0.5f, 6.6f});
    Part(model, "Cab", "truck_cab", "truck_olive", {0, 1.6f, 2.3f}, {2.4f, 1.5f, 1.8f});
    Part(model, "Canvas", "truck_canvas", "truck_canvas", {0, 1.9f, -0.9f}, {2.5f, 1.9f, 4.4f});
    auto& wheels = root.AddComponent<Engine::WheelSpin>();
    wheels.rollOnlyWhenDrawn = true;  // the wheels carry only meshes
    for (int i = 0; i < 3; ++i) {
        // Counted from the front, the reverse of the tank's wheels: z is 2.2, 0.1 and -2.0 for i =
        // 0, 1 and 2.
        float z = 2.2f - 2.1f * static_cast<float>(i);
        for (float x : {-1.15f, 1.15f}) {
            const std::string name = (x < 0 ? "WheelL" : "WheelR") + std::to_string(i);
            Engine::GameObject& wheel = Part(model, name, "truck_wheel", "tyre", {x, 0.45f, z}, {0.35f, 0.9f, 0.9f});
            // The radius is half the wheel's size of 0.9 and equals the height of its centre, so
            // the tyre touches the ground at y = 0. Keep the three in step.
            wheels.AddWheel(wheel.transform(), 0.45f);
        }
    }
    // Soldiers jump off the tailgate.
    Engine::GameObject& spawnPoint = Child(root, "InnerEnemySpawnPoint", {0, 0, -4.2f});
    // Half a turn about y points the spawn point's forward away from the truck. At z = -4.2 it
    // lies 0.8 behind the collider's rear face at -3.4.
    spawnPoint.transform().SetLocalRotation(Engine::Quaternion::Euler(0, 180, 0));
    truck.innerEnemySpawnPoint = &spawnPoint.transform();
    AddExplosion(root, {0, 1.5f, 0.5f}, 2.5f, 1.5f);
    AddHealthBar(root, 3.8f, 2.6f);
}

// What distinguishes one troopship from another, filled by position: {{5, 3, 12}, 6, 7, 4, 2.5,
// ...} is a hull 5 wide, 3 high and 12 long, moving at 6, unloading 7 ahead, with smoke 4 and
// flame 2.5.
struct TroopshipShape {
    Vector3 hullSize;       // width, height, length of the hull
    float moveSpeed;        // metres per second
    float spawnPointAhead;  // distance of the unloading point ahead of the origin (it ends up on the shore)
    float smokeSize, flameSize;
    // Only a pointer is kept here; the templates pass string literals, which live as long as the
    // program.
    const char* material;
};

// Derives the positions of hull, bridge and door from hullSize, so one shape scales the whole
// ship. It is the one builder here that adds no navigation agent; the ship gets a moveSpeed
// instead.
void BuildTroopship(Engine::GameObject& root, const TroopshipShape& shape) {
    MakeEnemyBody(root, 200000);
    float halfLength = shape.hullSize.z / 2;
    // Half the height minus 0.8 keeps the bottom 0.8 below the origin for any hull: a height of 3
    // spans -0.8 to 2.2.
    root.AddComponent<Engine::BoxCollider>(shape.hullSize, Vector3{0, shape.hullSize.y / 2 - 0.8f, 0});
    auto& ship = root.AddComponent<EnemyTroopship>();
    ship.metal = true;
    ship.health = &AddHealth(root);
    ship.moveSpeed = shape.moveSpeed;
    ship.doorOpenedAngle = 90;
    ship.doorOpeningAngleSpeed = 45;

    Engine::GameObject& model = Child(root, "Model", Vector3::zero());
    // The visible hull is 1 shorter than the collider and set back by 0.5, which leaves room at
    // the bow for the door. For a length of 12 it runs from z = -6 to 5, with the door's hinge at
    // 5.5.
    Part(model, "Hull", "troopship_hull", shape.material, {0, shape.hullSize.y / 2 - 0.8f, -0.5f},
         {shape.hullSize.x, shape.hullSize.y, shape.hullSize.z - 1});
    const Vector3 bridgeSize{shape.hullSize.x * 0.6f, 2.0f, 2.0f};
    // Stands the bridge on the deck: for a hull 3 high the deck is at 2.2, and a bridge 2 high
    // centred at 3.2 starts exactly there.
    const Vector3 bridgeCentre{0, shape.hullSize.y + 0.2f, -halfLength + 1.5f};
    Part(model, "Bridge", "troopship_bridge", shape.material, bridgeCentre, bridgeSize);
    root.AddComponent<Engine::BoxCollider>(bridgeSize, bridgeCentre);
    // The bow door hinges at its bottom edge; turning it about x lays it forward onto the beach as a ramp. It is
    // part of the visible ship, so it goes down with the hull when the wreck sinks.
    Engine::GameObject& door = Child(model, "Door", {0, 0, halfLength - 0.5f});
    // The panel is raised from the hinge object, which has no mesh of its own, so turning the
    // hinge swings the panel down rather than spinning it about its middle.
    Part(door, "DoorPanel", "troopship_door", shape.material, {0, shape.hullSize.y / 2 - 0.4f, 0},
         {shape.hullSize.x * 0.9f, shape.hullSize.y - 0.4f, 0.2f});
    ship.door = &door.transform();

    // Lies beyond the bow: 7 against a half length of 6 for the small ship, 10.5 against 9 for the
    // large ones. As a child of the root it stays put while the wreck's model sinks.
    ship.innerEnemySpawnPoint = &Child(root, "InnerEnemySpawnPoint", {0, 0, shape.spawnPointAhead}).transform();
    auto& sinking = root.AddComponent<WreckSinking>();
    // Only the model sinks; the root and its two box colliders are not moved by this component.
    sinking.hull = &model.transform();
    sinking.sinkSpeed = 0.8f;
    // The bridge's roof is at hull height + 1.2, so it ends 2.8 below the origin. A hull 3 high
    // goes down 7, which takes 8.75 seconds at 0.8. WreckSinking divides by this depth, so it must
    // not be zero.
    sinking.depth = shape.hullSize.y + 4.0f;  // the bridge's roof well under the surface
    AddExplosion(root, {0, shape.hullSize.y / 2, 0}, shape.smokeSize, shape.flameSize);
    AddHealthBar(root, shape.hullSize.y + 3.0f, shape.hullSize.x);
}

}  // namespace

// The builder is handed over as a function and is not run here.
Engine::TemplateOf<EnemySoldier> EnemySoldierTemplate() { return {Engine::Template{"EnemySoldier", BuildSoldier}}; }

Engine::TemplateOf<EnemyTank> EnemyTankTemplate() { return {Engine::Template{"EnemyTank", BuildTank}}; }

Engine::TemplateOf<EnemyTruck> EnemyTruckTemplate() { return {Engine::Template{"EnemyTruck", BuildTruck}}; }

// A builder receives only the root, so the lambda supplies the ship's shape.
Engine::TemplateOf<EnemyTroopship> SoldierTroopshipTemplate() {
    return {Engine::Template{"SoldierTroopship", [](Engine::GameObject& root) {
                                 BuildTroopship(root, {{5.0f, 3.0f, 12.0f}, 6.0f, 7.0f, 4.0f, 2.5f, "troopship_grey"});
                             }}};
}

Engine::TemplateOf<EnemyTroopship> TankTroopshipTemplate() {
    return {Engine::Template{"TankTroopship", [](Engine::GameObject& root) {
                                 BuildTroopship(root, {{8.0f, 3.6f, 18.0f}, 4.5f, 10.5f, 6.0f, 3.5f, "troopship_dark"});
                             }}};
}

// Same shape as the tank troopship except for the material; a change of size or speed there is not
// carried over here.
Engine::TemplateOf<EnemyTroopship> TruckTroopshipTemplate() {
    return {Engine::Template{"TruckTroopship", [](Engine::GameObject& root) {
                                 BuildTroopship(root, {{8.0f, 3.6f, 18.0f}, 4.5f, 10.5f, 6.0f, 3.5f, "troopship_sand"});
                             }}};
}

LandingArea& BuildLandingArea(Engine::GameObject& object, const std::vector<Vector3>& areaPoints) {
    auto& area = object.AddComponent<LandingArea>();
    area.drawColor = {0.2f, 0.8f, 1.0f, 1};
    area.lineThickness = 5;
    // Each point is parented first and then given its world position, so the place of `object`
    // does not shift it. An empty list creates no points, which the factory's validation later
    // rejects.
    for (std::size_t i = 0; i < areaPoints.size(); ++i)
        Engine::GameObject::Create("AP_" + std::to_string(i), &object.transform()).transform().SetPosition(areaPoints[i]);
    return area;
}

EnemyFactory& BuildEnemyFactory(Engine::GameObject& object, Engine::Transform& enemyParent, LandingArea& landingArea,
                                GameView* gameView, Engine::Transform* seaPlane, AirDropAreaTool* airDropAreaTool) {
    auto& factory = object.AddComponent<EnemyFactory>();
    factory.enemyParent = &enemyParent;
    factory.enemySoldierPrefab = EnemySoldierTemplate();
    factory.enemyTankPrefab = EnemyTankTemplate();
    factory.enemyTruckPrefab = EnemyTruckTemplate();
    factory.enemySoliderTroopshipPrefab = SoldierTroopshipTemplate();
    factory.enemyTankTroopshipPrefab = TankTroopshipTemplate();
    factory.enemyTruckTroopshipPrefab = TruckTroopshipTemplate();
    factory.enemyHelicopterPrefab = EnemyHelicopterTemplate();
    factory.enemyPlanePrefab = EnemyPlaneTemplate();
    // The view is passed on by reference, so a null pointer has to be skipped here.
    if (gameView) TrackSpawnedEnemies(*gameView, factory);
    factory.seaPlane = seaPlane;
    factory.landingArea = &landingArea;
    factory.enemyTransportPlanePrefab = EnemyTransportPlaneTemplate();
    factory.enemyAirDropSoldierPrefab = EnemyAirDropSoldierTemplate();
    // Checks the copy held by the factory, so the assignment above has to come first.
    ValidateTransportPlaneTemplate(factory.enemyTransportPlanePrefab);
    factory.airDropAreaTool = airDropAreaTool;  // null: no transport plane can be created
    factory.limitedMinEnemyDistance = LimitedMinEnemyDistance;
    // Comes last, when the references and templates are set. The landing area must already have
    // its points by now.
    factory.Validate();
    return factory;
}

}  // namespace Quellfort::Scenes
