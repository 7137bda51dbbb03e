/*
 * Builds a fixed table of named picture set-ups for the battle scene and looks them up by name.
 * The set-ups written here work on the current runtime, the one player and the effect factory, so
 * a battle scene must be built and current before one is run. Most place an effect relative to the
 * player's camera, then return how long to draw and, for a held button, what to do on each frame.
 * The table is made on first use and shared from then on; making it only stores the functions and
 * touches no scene.
 */
#include "app/Gallery.h"

#include <cmath>
#include <stdexcept>

#include "app/BattleSession.h"
#include "app/UnitGallery.h"
#include "engine/input/InputService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/core/GameConfig.h"
#include "game/player/AntiaircraftMissile.h"
#include "game/player/BulletHitEffectFactory.h"
#include "game/player/Player.h"
#include "game/player/PlayerBuffControl.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/scenes/player/PlayerTemplates.h"

namespace Quellfort::App {

namespace {

using Engine::Vector3;

// The factory is looked up on each call and no pointer to it is kept, so a shot run in a later
// battle scene gets that scene's own factory.
BulletHitEffectFactory& Effects() {
    BulletHitEffectFactory* effects = BulletHitEffectFactory::Instance();
    if (!effects) throw std::runtime_error("gallery: the battle scene has no BulletHitEffectFactory");
    return *effects;
}

// A missing player and a player without a camera both end as a null camera, and so in the same
// error.
Engine::Transform& CameraTransform() {
    Player* player = Player::Instance();
    Engine::Camera* camera = player ? player->mainCamera.Get() : nullptr;
    if (!camera) throw std::runtime_error("gallery: the battle scene has no player camera");
    return camera->transform();
}

// The point `distance` metres ahead of the player's camera, `side` metres to its right, on level ground height 0.
Vector3 Ahead(float distance, float side = 0) {
    const Engine::Transform& camera = CameraTransform();
    // Dropping the height before normalizing makes the distance a length along the ground,
    // whatever the camera's pitch. The camera must not look straight up or down, which would leave
    // no direction. With the camera above the origin looking along +z, Ahead(70, -6) gives (-6, 0,
    // 70).
    Vector3 forward = camera.forward();
    forward.y = 0;
    forward = forward.Normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), forward);
    Vector3 p = camera.position() + forward * distance + right * side;
    p.y = 0;
    return p;
}

struct GroundHit {
    Vector3 point;
    Vector3 normal;
};

// The ground (land or hills) under a point, found as a bullet finds it.
GroundHit GroundUnder(Vector3 p) {
    auto* world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
    if (!world) throw std::runtime_error("gallery: no physics world");
    // The ray starts at height 300 and runs 600 down, so it finds ground between 300 and -300. The
    // height of the point passed in plays no part.
    auto hit = world->Raycast({p.x, 300, p.z}, Vector3::down(), 600,
                              GameConfig::MASK_GROUND() | GameConfig::MASK_MOUNTING(), Engine::QueryTriggers::Ignore);
    if (!hit) throw std::runtime_error("gallery: no ground under the shot's point");
    return {hit->point, hit->normal};
}

float SeaLevel() { return GameManager::Instance().GamePlayService().SeaLevel; }

// A burst of `count` impacts around a point `distance` ahead, as a volley of machine-gun bullets leaves them,
// each facing the surface it hit, spread over a few metres.
GalleryRun GroundImpacts(float distance, float side, bool rock) {
    // The first number of each pair goes sideways and the second goes ahead: at distance 30 and
    // side 0, {1.5, 0.8} lands 30.8 m out and 1.5 m to the right.
    const float offsets[][2] = {{0, 0}, {1.5f, 0.8f}, {-1.2f, 1.6f}, {0.6f, -1.4f}, {-1.8f, -0.6f}};
    for (const auto& o : offsets) {
        // Each impact looks up its own ground, so on a slope the effects differ in height and in
        // the way they face.
        const GroundHit hit = GroundUnder(Ahead(distance + o[1], side + o[0]));
        if (rock)
            Effects().SpawnRockHitEffect(hit.point, hit.normal);
        else
            Effects().SpawnSandHitEffect(hit.point, hit.normal);
    }
    return {0.25f, {}};
}

// Sparks off a metal plate facing the camera and a little up, a few metres ahead.
GalleryRun MetalSparks() {
    const Engine::Transform& camera = CameraTransform();
    // Unlike Ahead, this follows the camera's full view direction, pitch included, so the sparks
    // stay in the picture wherever it looks.
    const Vector3 at = camera.position() + camera.forward() * 7 + Vector3{0, -0.8f, 0};
    const Vector3 normal = (camera.position() - at).Normalized() + Vector3{0, 0.5f, 0};
    for (float dx : {-0.6f, 0.5f, 0.0f}) Effects().SpawnBulletHitMetalEnemyEffect(at + Vector3{dx, dx * 0.3f, 0}, normal);
    return {0.07f, {}};
}

// The height of the ground under a point, or the sea's where the water is deeper than the ground reaches.
float SurfaceHeight(Vector3 p) {
    // Where GroundUnder throws, this falls back to sea level, both without a physics world and
    // when the ray hits nothing. With the sea at 0, ground at -4 gives 0 and ground at 3 gives 3.
    auto* world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
    auto hit = world ? world->Raycast({p.x, 300, p.z}, Vector3::down(), 600,
                                      GameConfig::MASK_GROUND() | GameConfig::MASK_MOUNTING(),
                                      Engine::QueryTriggers::Ignore)
                     : std::nullopt;
    return hit ? std::max(hit->point.y, SeaLevel()) : SeaLevel();
}

// The peak is only the drawing time handed back; it does not change the effect. That is how one
// explosion serves two shots, drawn for 0.35 s at its height and for 2 s as smoke.
GalleryRun Explosion(float distance, float scale, bool big, float peak) {
    Vector3 at = Ahead(distance);
    at.y = SurfaceHeight(at);
    if (big)
        Effects().SpawnBigExplosionEffect(at, scale);
    else
        Effects().SpawnSmallExplosionEffect(at, scale);
    return {peak, {}};
}

// Holds a button of the position's controls for the whole run, as a thumb on it would.
GalleryRun HoldButton(const char* button, float seconds) {
    // The press is given again on every frame of the run. The lambda keeps the pointer and not the
    // text, so the button's name must outlive the run, as a string literal does.
    return {seconds, [button](float) {
                auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
                if (input) input->virtualInput().SetButtonDown(button);
            }};
}

std::vector<GalleryShot> BuildShots() {
    std::vector<GalleryShot> shots;
    // Shots added through this keep the default start time of GalleryShot, since only the name,
    // the description and the set-up are filled in.
    auto add = [&shots](std::string name, std::string what, std::function<GalleryRun(BattleSession&)> setUp) {
        GalleryShot shot;
        shot.name = std::move(name);
        shot.what = std::move(what);
        shot.setUp = std::move(setUp);
        shots.push_back(std::move(shot));
    };
    add("effect:wreck_explosion", "a tank's wreck explosion on the beach at its peak",
        [](BattleSession&) { return Explosion(45, 1.8f, true, 0.35f); });
    add("effect:wreck_smoke", "the same explosion two seconds on: the smoke column climbing",
        [](BattleSession&) { return Explosion(45, 1.8f, true, 2.0f); });
    add("effect:troopship_explosion", "a tank troopship's explosion on the water",
        [](BattleSession&) { return Explosion(140, 5.5f, true, 0.5f); });
    add("effect:small_explosion", "the small explosion (an aircraft's end, an enemy shell)",
        [](BattleSession&) { return Explosion(35, 1, false, 0.2f); });
    add("effect:cannon_impact", "a cannon shell's explosion on the beach",
        [](BattleSession&) { return Explosion(60, 3.333f, false, 0.25f); });
    add("effect:metal_sparks", "bullets striking metal close up", [](BattleSession&) { return MetalSparks(); });
    add("effect:sand_impacts", "a volley striking the beach", [](BattleSession&) { return GroundImpacts(30, 0, false); });
    add("effect:rock_impacts", "the chips and grey puff a volley throws off bare rock (as on the hillsides), shown "
        "on the cover rock at the lower left",
        [](BattleSession&) {
            // The rock 17 m out at 38 degrees west of north, under the sight's lower left.
            const float rad = -38.0f * 3.14159265f / 180.0f;
            // The rock has a fixed place in the world, so this is measured from the world's origin
            // and not through Ahead: 17 m at -38 degrees is about x = -10.5, z = 13.4.
            const Vector3 rock{17 * std::sin(rad), 0, 17 * std::cos(rad)};
            auto* world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
            for (float dx : {-0.6f, 0.0f, 0.5f}) {
                // Only the default layer is tested, so the ray passes by the ground layers and
                // meets the rock itself. A miss means the scene's layout has changed and this
                // place must be updated with it.
                auto hit = world->Raycast({rock.x + dx, 100, rock.z}, Vector3::down(), 200,
                                          1u << GameConfig::LAYER_DEFAULT(), Engine::QueryTriggers::Ignore);
                if (!hit) throw std::runtime_error("gallery: the cover rock is not where it was");
                // The puff is turned towards the camera instead of along the surface normal, so it
                // faces the viewer whatever side of the rock was hit.
                Effects().SpawnRockHitEffect(hit->point, (CameraTransform().position() - hit->point).Normalized());
            }
            return GalleryRun{0.25f, {}};
        });
    add("effect:water_splash", "a machine-gun bullet and a cannon shell falling into the sea", [](BattleSession&) {
        Vector3 a = Ahead(70, -6), b = Ahead(90, 8);
        // Ahead returns points at height 0, so both are moved to the sea's own level before the
        // splashes are made.
        a.y = b.y = SeaLevel();
        Effects().SpawnWaterHitEffect(a, 1);
        Effects().SpawnWaterHitEffect(b, 2.5f);
        return GalleryRun{0.45f, {}};
    });
    add("effect:machine_gun", "the machine gun firing: muzzle flashes, tracers and where they land",
        [](BattleSession&) { return HoldButton("Fire", 0.9f); });
    add("effect:missile_trail", "an anti-aircraft missile climbing away with its exhaust and smoke trail",
        [](BattleSession&) {
            // The missile has to be fired at some object, so a bare one is placed 400 m ahead, 120
            // m to the right and 160 m up, which makes the flight a climb.
            Engine::GameObject& target = Engine::GameObject::Create("GalleryTarget");
            target.transform().SetPosition(Ahead(400, 120) + Vector3{0, 160, 0});
            auto& missile = Engine::Instantiate(Scenes::AntiaircraftMissileTemplate());
            // The launch point is 6 m along the view, then shifted by 2 and -1 along the world's
            // axes, not the camera's.
            missile.Fire(CameraTransform().position() + CameraTransform().forward() * 6 + Vector3{2, -1, 0}, target);
            return GalleryRun{1.2f, {}};
        });
    add("effect:shield", "the shield's glow around the position", [](BattleSession&) {
        Player* player = Player::Instance();
        if (!player || !player->playerBuffControl) throw std::runtime_error("gallery: the position has no buffs");
        player->playerBuffControl->AddShieldBuff(8);
        return GalleryRun{1.5f, {}};
    });
    // The unit shots come after the effects, and the names are listed in this same order.
    AppendUnitGalleryShots(shots);
    return shots;
}

}  // namespace

const std::vector<GalleryShot>& GalleryShots() {
    // Built on the first call and not changed afterwards, so references and pointers into it stay
    // valid until the program ends.
    static const std::vector<GalleryShot> shots = BuildShots();
    return shots;
}

// Names are compared exactly, and if two shots shared a name the earlier one would be returned.
const GalleryShot* FindGalleryShot(const std::string& name) {
    for (const GalleryShot& shot : GalleryShots())
        if (shot.name == name) return &shot;
    return nullptr;
}

std::string GalleryNames() {
    std::string names;
    for (const GalleryShot& shot : GalleryShots()) names += (names.empty() ? "" : ", ") + shot.name;
    return names;
}

}  // namespace Quellfort::App
