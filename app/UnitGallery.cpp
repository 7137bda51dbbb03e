#include "app/UnitGallery.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/BattleSession.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/core/GameConfig.h"
#include "game/enemies/EnemyAirDropSoldier.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/Explosion.h"
#include "game/player/Player.h"
#include "game/player/PlayerCameraControl.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/scenes/enemies/AirDropTemplates.h"
#include "game/scenes/enemies/AirEnemyTemplates.h"
#include "game/scenes/enemies/EnemyTemplates.h"

namespace Quellfort::App {

namespace {

using Engine::Quaternion;
using Engine::Vector3;

Engine::Transform& CameraTransform() {
    Player* player = Player::Instance();
    Engine::Camera* camera = player ? player->mainCamera.Get() : nullptr;
    if (!camera) throw std::runtime_error("gallery: the battle scene has no player camera");
    return camera->transform();
}

// The level forward direction of the player's camera.
Vector3 LevelForward() {
    Vector3 forward = CameraTransform().forward();
    forward.y = 0;
    return forward.Normalized();
}

float GroundHeight(Vector3 p) {
    auto* world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
    if (!world) throw std::runtime_error("gallery: no physics world");
    auto hit = world->Raycast({p.x, 300, p.z}, Vector3::down(), 600,
                              GameConfig::MASK_GROUND() | GameConfig::MASK_MOUNTING(), Engine::QueryTriggers::Ignore);
    return hit ? hit->point.y : -1000.0f;
}

float SeaLevel() { return GameManager::Instance().GamePlayService().SeaLevel; }

// Where a model stands: `distance` metres ahead of the camera (level), `side` to its right, at `height` above
// the ground (or the sea, where the sea is higher).
Vector3 Ahead(float distance, float side, float height) {
    const Vector3 forward = LevelForward();
    const Vector3 right = Vector3::Cross(Vector3::up(), forward);
    Vector3 p = CameraTransform().position() + forward * distance + right * side;
    p.y = std::max(GroundHeight(p), SeaLevel()) + height;
    return p;
}

// The first point straight ahead where the sea is at least `depth` metres deep, from `from` metres on.
float FirstWaterAhead(float from, float depth) {
    const Vector3 forward = LevelForward();
    for (float d = from; d < 600; d += 2) {
        const Vector3 p = CameraTransform().position() + forward * d;
        if (GroundHeight(p) < SeaLevel() - depth) return d;
    }
    throw std::runtime_error("gallery: no sea ahead of the position");
}

// A unit's model from its real template, standing still: its own logic and navigation are off, so it neither
// moves nor fights; its animator, rotors' renderers, effects and explosion still work. It faces the camera
// turned by `turn` degrees, so its side shows too.
Engine::GameObject& StillModel(const Engine::Template& t, Vector3 at, float turn) {
    Engine::GameObject& holder = Engine::GameObject::Create("GalleryHolder");
    holder.SetActive(false);
    Engine::GameObject& unit = Engine::Instantiate(t, &holder.transform());
    for (auto* enemy : unit.GetComponentsInChildren<EnemyBase>(true)) enemy->SetEnabled(false);
    for (auto* agent : unit.GetComponentsInChildren<Engine::NavAgent>(true)) agent->SetEnabled(false);
    Vector3 toCamera = CameraTransform().position() - at;
    toCamera.y = 0;
    unit.transform().SetPositionAndRotation(at, Quaternion::AngleAxis(turn, Vector3::up()) *
                                                    Quaternion::LookRotation(toCamera.Normalized()));
    holder.SetActive(true);
    // Out of the enemies' layer, so the position's auto-fire leaves the model alone.
    unit.SetLayerRecursively(GameConfig::LAYER_DEFAULT());
    return unit;
}

// Carries the player's camera to `distance` metres from `target`, `height` above it and `bearing` degrees round
// from the side facing the position, looking at it; returns the frame step that keeps it there (the camera's
// own controls would otherwise take it back).
std::function<void(float)> CameraOn(Vector3 target, float distance, float height, float bearing) {
    Vector3 toPosition = CameraTransform().position() - target;
    toPosition.y = 0;
    const Vector3 side = Quaternion::AngleAxis(bearing, Vector3::up()) * toPosition.Normalized();
    const Vector3 eye = target + side * distance + Vector3{0, height, 0};
    // The camera leaves the turret: nothing of the position's aim or shake moves it from here on.
    Player* player = Player::Instance();
    if (player && player->playerCameraControl) player->playerCameraControl->SetEnabled(false);
    CameraTransform().SetParent(nullptr, true);
    return [eye, target](float) {
        CameraTransform().SetPositionAndRotation(eye, Quaternion::LookRotation((target - eye).Normalized()));
    };
}

struct UnitShot {
    const char* kind;
    Engine::Template (*make)();
    float distance, side, height, turn;
    bool atSea;  // placed on the first deep water ahead (distance then counts from there)
    float wreckScale;
    float viewDistance, viewHeight, lookHeight;  // the camera's place from the model, and where it looks
};

Engine::Template Soldier() { return Scenes::EnemySoldierTemplate().base; }
Engine::Template Tank() { return Scenes::EnemyTankTemplate().base; }
Engine::Template Truck() { return Scenes::EnemyTruckTemplate().base; }
Engine::Template SoldierShip() { return Scenes::SoldierTroopshipTemplate().base; }
Engine::Template TankShip() { return Scenes::TankTroopshipTemplate().base; }
Engine::Template TruckShip() { return Scenes::TruckTroopshipTemplate().base; }
Engine::Template Helicopter() { return Scenes::EnemyHelicopterTemplate().base; }
Engine::Template Plane() { return Scenes::EnemyPlaneTemplate().base; }
Engine::Template TransportPlane() { return Scenes::EnemyTransportPlaneTemplate().base; }
Engine::Template Paratrooper() { return Scenes::EnemyAirDropSoldierTemplate().base; }

const UnitShot Units[] = {
    {"soldier", Soldier, 30, 0, 0, 35, false, 0, 4.5f, 1.0f, 0.9f},
    {"tank", Tank, 40, 0, 0, 40, false, 1.8f, 11, 3, 1.2f},
    {"truck", Truck, 40, 0, 0, 40, false, 1.5f, 11, 3, 1.4f},
    {"soldier_troopship", SoldierShip, 10, 0, 0, 50, true, 3.5f, 20, 6, 1},
    {"tank_troopship", TankShip, 12, 0, 0, 50, true, 5.5f, 26, 8, 1},
    {"truck_troopship", TruckShip, 12, 0, 0, 50, true, 5.5f, 26, 8, 1},
    {"helicopter", Helicopter, 40, 0, 12, 60, false, 2, 16, 2, 0},
    {"plane", Plane, 40, 0, 12, 60, false, 2, 15, 2, 0},
    {"transport_plane", TransportPlane, 90, 0, 25, 60, false, 4, 50, -3, 0},
    {"paratrooper", Paratrooper, 40, 0, 6, 30, false, 0, 9, 1, 2.6f},
};

Vector3 PlaceOf(const UnitShot& u) {
    const float distance = u.atSea ? FirstWaterAhead(20, 1.5f) + u.distance : u.distance;
    return Ahead(distance, u.side, u.height);
}

std::function<void(float)> CameraOnUnit(const UnitShot& u, Vector3 at) {
    return CameraOn(at + Vector3{0, u.lookHeight, 0}, u.viewDistance, u.viewHeight, 25);
}

GalleryRun Alive(const UnitShot& u, bool torn) {
    const Vector3 at = PlaceOf(u);
    Engine::GameObject& unit = StillModel(u.make(), at, u.turn);
    if (auto* paratrooper = unit.GetComponent<EnemyAirDropSoldier>(); paratrooper && torn && paratrooper->parachute)
        paratrooper->parachute->SetLocalScale({0.15f, 1, 0.15f});
    return {0.6f, CameraOnUnit(u, at)};
}

GalleryRun Wreck(const UnitShot& u) {
    const Vector3 at = PlaceOf(u);
    Engine::GameObject& unit = StillModel(u.make(), at, u.turn);
    auto* explosion = unit.GetComponent<Explosion>();
    if (!explosion) throw std::runtime_error(std::string("gallery: the ") + u.kind + " has no explosion");
    explosion->ExplodeBig(u.wreckScale);
    return {2.5f, CameraOnUnit(u, at)};
}

// The soldier in one state of its animator, reached through the parameters the game sets.
GalleryRun SoldierState(const std::string& state) {
    const UnitShot& u = Units[0];
    const Vector3 at = PlaceOf(u);
    Engine::GameObject& unit = StillModel(u.make(), at, u.turn);
    auto* animator = unit.GetComponentInChildren<Engine::Animator>();
    if (!animator) throw std::runtime_error("gallery: the soldier has no animator");
    auto camera = CameraOnUnit(u, at);
    float seconds = 0.5f;
    if (state == "aim" || state == "shoot") animator->SetBool("Arrived", true);
    if (state == "shoot")
        return {0.34f, [animator, camera](float t) {
                    camera(t);
                    if (t > 0.25f && t < 0.3f) animator->SetTrigger("Attack");
                }};
    if (state.rfind("death", 0) == 0) {
        animator->SetInteger("DeathNum", std::stoi(state.substr(5)));
        animator->SetBool("Dead", true);
        seconds = 1.8f;
    }
    return {seconds, camera};
}

// The position from the beach below it: the camera is carried out in front and turned back toward it.
GalleryRun PositionFromOutside() {
    Player* player = Player::Instance();
    if (!player) throw std::runtime_error("gallery: no player");
    const Vector3 centre = player->transform().position() + Vector3{0, 0.3f, 0};
    const Vector3 forward = LevelForward();
    const Vector3 eye = centre + forward * 9 + Vector3::Cross(Vector3::up(), forward) * 5 + Vector3{0, 1.5f, 0};
    return {0.3f, CameraOn(centre, (eye - centre).Magnitude(), 1.5f, 150)};
}

void Add(std::vector<GalleryShot>& shots, std::string name, std::string what,
         std::function<GalleryRun(BattleSession&)> setUp) {
    GalleryShot shot;
    shot.name = std::move(name);
    shot.what = std::move(what);
    shot.setUp = std::move(setUp);
    shots.push_back(std::move(shot));
}

}  // namespace

void AppendUnitGalleryShots(std::vector<GalleryShot>& shots) {
    for (const UnitShot& u : Units) {
        const std::string kind = u.kind;
        Add(shots, "unit:" + kind, "the " + kind + " close up", [&u](BattleSession&) { return Alive(u, false); });
        if (u.wreckScale > 0)
            Add(shots, "wreck:" + kind, "the " + kind + "'s burning wreck close up",
                [&u](BattleSession&) { return Wreck(u); });
    }
    Add(shots, "unit:paratrooper_torn", "a paratrooper whose parachute was shot to rags",
        [](BattleSession&) { return Alive(Units[9], true); });
    for (const char* state : {"walk", "aim", "shoot", "death1", "death2", "death3", "death4"})
        Add(shots, std::string("soldier:") + state, std::string("the soldier's ") + state + " pose",
            [state](BattleSession&) { return SoldierState(state); });
    Add(shots, "unit:position", "the player's position seen from the beach below it",
        [](BattleSession&) { return PositionFromOutside(); });
}

}  // namespace Quellfort::App
