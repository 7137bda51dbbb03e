/*
 * Builds the player's gun position, the projectiles of both sides, the hit effects and the two
 * factories that hand these out, all as templates. A template pairs a name with a function that
 * fills an empty root object. Small helpers add children, meshes and particles, and the weapon
 * builders combine them and return the component that Player is to point at. Builders link
 * components while assembling, so a component has to be added before another one refers to it, and
 * layers are set last so that they reach all children.
 */
#include "game/scenes/player/PlayerTemplates.h"

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameConfig.h"
#include "game/core/PrefabPool.h"
#include "game/enemies/Health.h"
#include "game/player/AntiaircraftMissile.h"
#include "game/player/AntiaircraftMissileLauncher.h"
#include "game/player/Cannon.h"
#include "game/player/Gun.h"
#include "game/player/GunBarrel.h"
#include "game/player/PlayerBuffControl.h"
#include "game/player/PlayerCameraControl.h"
#include "game/scenes/player/WeaponLooks.h"

namespace Quellfort::Scenes {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;

// The position is relative to the parent, so a part moves and turns with whatever it hangs under.
// Left out, it puts the child at the parent's origin.
GameObject& Child(GameObject& parent, const char* name, Vector3 localPosition = {}) {
    GameObject& child = GameObject::Create(name, &parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

Engine::MeshRenderer& AddMesh(GameObject& object, const char* mesh, const char* material) {
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.material = material;
    return renderer;
}

// Sets neither looping nor automatic start. Callers that need them set them on the returned
// component, as the shield, the missile trail and the one-shot effects do.
Engine::ParticleSystem& AddParticles(GameObject& object, const char* effect, Color color, float size,
                                     float duration, float rate) {
    auto& particles = object.AddComponent<Engine::ParticleSystem>();
    particles.effect = effect;
    particles.startColor = color;
    particles.startSize = size;
    particles.duration = duration;
    particles.emissionRate = rate;
    return particles;
}

// A barrel's muzzle point `length` ahead and a muzzle flash (the particle effect `flashEffect`) there; what
// shows of the barrel is drawn by the weapon's moving parts.
GunBarrel& AddBarrel(GameObject& weapon, const char* name, Vector3 localPosition, float length, float flashSize,
                     const char* flashEffect = "muzzle_flash") {
    GameObject& barrelObject = Child(weapon, name, localPosition);
    auto& barrel = barrelObject.AddComponent<GunBarrel>();
    // The muzzle lies along the barrel's own z axis. For the gun this is 0.9 + 0.3 + 1.1 = 2.3
    // ahead of the body's origin and for the cannon 1.0 + 0.4 + 2.2 = 3.6. Both are beyond the
    // body's collider, which ends at 1.6, so shots start outside the player's own box.
    GameObject& firePoint = Child(barrelObject, "FirePoint", {0, 0, length});
    barrel.firePoint = Engine::Weak<GameObject>(firePoint);
    GameObject& flash = Child(firePoint, "MuzzleFlash");
    // A very short burst: 200 particles a second for 0.06 seconds makes about 12. The flash hangs
    // under the fire point and so stays at the muzzle.
    barrel.muzzleFlash = &AddParticles(flash, flashEffect, Color{1.0f, 0.85f, 0.4f, 1}, flashSize, 0.06f, 200);
    return barrel;
}

// Machine gun: quick, light shots from three barrels; fires by itself on enemies when auto-fire is on.
Gun& BuildGun(GameObject& body) {
    GameObject& object = Child(body, "Gun", {0.6f, -0.35f, 0.9f});
    AddMesh(object, "machine_gun", "gunmetal");
    auto& gun = object.AddComponent<Gun>();
    // Compared with the cannon, the pause between shots is twelve times shorter (0.1 against 1.2)
    // and the base damage sixteen times smaller (5 against 80). Changing one of these values
    // shifts the balance between the two weapons.
    gun.coolDownDuration = 0.1f;
    gun.totalAmmo = 60;
    gun.supportAutoFire = true;
    gun.coolDownVisible = false;
    gun.needShakeWhenFire = true;
    gun.shakeAmount = 0.08f;
    gun.bulletSpeed = 160;
    gun.baseBulletDamageValue = 5;
    const float spacing = 0.12f;
    for (int i = 0; i < 3; ++i) {
        const char* names[] = {"Barrel0", "Barrel1", "Barrel2"};
        // Places the barrels side by side around the gun's middle: i = 0, 1, 2 gives x = -0.12, 0,
        // 0.12.
        gun.gunBarrels.emplace_back(&AddBarrel(object, names[i], {spacing * static_cast<float>(i - 1), 0, 0.3f},
                                               1.1f, 0.4f));
    }
    // The rotary cluster the three barrels fire from, spinning while the gun fires.
    GameObject& cluster = Child(object, "BarrelCluster", {0, 0, 0.3f});
    AddMesh(cluster, "gun_barrels", "gunmetal");
    // The spin acts on the cluster's transform alone. The three GunBarrel objects are its
    // siblings, not its children, so the fire points stay still while the visible barrels turn.
    auto& spin = object.AddComponent<RotaryBarrels>();
    spin.weapon = &gun;
    spin.cluster = &cluster.transform();
    return gun;
}

// Cannon: slow, heavy shells with splash damage; the way to stop tanks and landing craft.
Cannon& BuildCannon(GameObject& body) {
    GameObject& object = Child(body, "Cannon", {-0.7f, -0.3f, 1.0f});
    AddMesh(object, "cannon", "gunmetal");
    auto& cannon = object.AddComponent<Cannon>();
    cannon.coolDownDuration = 1.2f;
    cannon.totalAmmo = 8;
    cannon.supportAutoFire = false;
    cannon.coolDownVisible = true;
    cannon.needShakeWhenFire = true;
    cannon.shakeAmount = 0.35f;
    cannon.bulletSpeed = 120;
    cannon.baseBulletDamageValue = 80;
    // The blast radius is set on the weapon. The shell template below carries the flight values:
    // size, life time and gravity.
    cannon.baseBulletDamageRadius = 8;
    cannon.gunBarrel = &AddBarrel(object, "Barrel", {0, 0, 0.4f}, 2.2f, 1.0f, "cannon_blast");
    // The barrel that runs back in its cradle with each shot.
    GameObject& recoiling = Child(object, "RecoilingBarrel");
    AddMesh(recoiling, "cannon_barrel", "gunmetal");
    // Moves the drawn barrel and nothing else. The fire point belongs to the separate "Barrel"
    // object, so recoil does not shift the spot where shells appear.
    auto& recoil = object.AddComponent<CannonRecoil>();
    recoil.weapon = &cannon;
    recoil.barrel = &recoiling.transform();
    return cannon;
}

// Builds the missile pod. The pod and the missiles inside it are separate meshes, so that
// MissileLoad can slide the missiles without moving the pod.
AntiaircraftMissileLauncher& BuildLauncher(GameObject& body) {
    GameObject& object = Child(body, "MissileLauncher", {1.4f, 0.2f, 0.2f});
    AddMesh(object, "missile_pod", "olive");
    auto& launcher = object.AddComponent<AntiaircraftMissileLauncher>();
    launcher.baseCoolDownDuration = 30;
    launcher.damageValue = 200;
    // The launcher holds the template, and a missile is created from it for a launch. Damage and
    // cool-down are set here on the launcher, speed and size in the missile's template.
    launcher.missilePrefab = AntiaircraftMissileTemplate();
    launcher.missileFirePoint = Engine::Weak<GameObject>(Child(object, "MissileFirePoint", {0, 0.3f, 0.8f}));
    // The missiles in their tubes, sliding in as the next one is prepared.
    GameObject& load = Child(object, "MissileLoad");
    AddMesh(load, "missile_load", "white");
    auto& loading = object.AddComponent<MissileLoad>();
    loading.launcher = &launcher;
    loading.load = &load.transform();
    return launcher;
}

// Assembles the whole position. The camera and all weapons hang under Body, so turning Body turns
// them together, while Base, a child of the root, stays in place.
void BuildPlayerPosition(GameObject& root) {
    GameObject& base = Child(root, "Base", {0, -1.6f, 0});
    AddMesh(base, "turret_base", "concrete");
    // With its centre at -1.6 and a height of 2.4 the base's box reaches from -2.8 to -0.4. The
    // body's box starts at -0.7, so with the body level the two overlap by 0.3 and leave no gap
    // between them.
    base.AddComponent<Engine::BoxCollider>(Vector3{5.7f, 2.4f, 5.7f});  // the base and its ring of sandbags

    GameObject& body = Child(root, "Body");
    AddMesh(body, "turret_body", "olive");
    // Encloses the camera, so enemy fire aimed at the camera meets the position's armour.
    body.AddComponent<Engine::BoxCollider>(Vector3{3.2f, 2.0f, 3.6f}, Vector3{0, 0.3f, -0.2f});
    // In the body's space the camera sits at height 0.6 and depth -0.6. The body's box covers
    // heights -0.7 to 1.3 and depths -2.0 to 1.6, so the camera stays inside it. Check these
    // ranges when moving the mount or resizing the box.
    GameObject& cameraMount = Child(body, "CameraMount", {0, 0.6f, -0.6f});
    GameObject& cameraObject = Child(cameraMount, "MainCamera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.fieldOfView = 60;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 2000;

    auto& health = root.AddComponent<Health>();
    auto& buffs = root.AddComponent<PlayerBuffControl>();
    // The shield's glow around the position, shown while the shield lasts.
    buffs.shieldEffect = &AddParticles(Child(root, "ShieldGlow", {0, -0.5f, 0}), "shield_glow",
                                       Color{0.4f, 0.7f, 1.0f, 0.5f}, 1.2f, 1, 30);
    // One cycle lasts a second, so without looping the glow would end before a longer shield does.
    buffs.shieldEffect->loop = true;
    root.AddComponent<BuffConfig>();
    auto& cameraControl = root.AddComponent<PlayerCameraControl>();
    cameraControl.cameraTransform = Engine::Weak<GameObject>(cameraObject);
    cameraControl.playerCamera = Engine::Weak<Engine::Camera>(camera);
    // Same value as the camera's own field of view above. Keep the two equal, or the view would
    // change size when the control first applies its normal value. The telescope's range of 10 to
    // 30 is narrower, which magnifies.
    cameraControl.normalFieldOfView = 60;
    cameraControl.minTelescopeFieldOfView = 10;
    cameraControl.maxTelescopeFieldOfView = 30;

    // Player is added after health, buffs and camera control, because it is given pointers to
    // them. The weapons are built in the course of filling its fields.
    auto& player = root.AddComponent<Player>();
    player.body = Engine::Weak<GameObject>(body);
    player.mainCamera = Engine::Weak<Engine::Camera>(camera);
    player.gun = &BuildGun(body);
    player.cannon = &BuildCannon(body);
    auto& launcher = BuildLauncher(body);
    // Both fields refer to the same launcher, so a change made through one is seen through the
    // other.
    player.rocketLauncher = &launcher;
    player.antiaircraftMissileLauncher = &launcher;
    player.health = &health;
    player.baseTotalHp = 500;
    player.playerCameraControl = &cameraControl;
    player.mouseControlEulerAngleXSpeed = -60;
    player.mouseControlEulerAngleYSpeed = 90;
    player.phoneTouchSpeedValueMultiplier = 1;
    player.playerBuffControl = &buffs;

    // Has to come after everything has been attached: the call covers the children present at this
    // moment, and one added later would not get the player layer.
    root.SetLayerRecursively(GameConfig::LAYER_PLAYER());
}

// A projectile's body: its mesh, and the tip `length` ahead of its root on the layer "Bullet".
void BuildProjectileBody(GameObject& root, BulletV2Base& bullet, const char* mesh, const char* material,
                         float length) {
    // Projectiles cast no shadow. The mesh is drawn at the root, and the tip is an empty child
    // that marks the front end.
    AddMesh(root, mesh, material).castShadows = false;
    bullet.tip = Engine::Weak<GameObject>(Child(root, "Tip", {0, 0, length}));
    // Runs after the tip is created, so that the tip is on the bullet layer as well.
    root.SetLayerRecursively(GameConfig::LAYER_BULLET());
}

// An effect that plays once at creation and removes itself after `lifeTime` seconds.
void BuildOneShotEffect(GameObject& root, const char* effect, Color color, float size, float duration, float rate,
                        float lifeTime) {
    // `duration` is how long particles are emitted and `lifeTime` how long the object exists. The
    // second must be longer, so that the last particles can fade before the object goes. The big
    // explosion emits for 1.2 seconds and is removed after 5, which leaves 3.8.
    auto& particles = AddParticles(root, effect, color, size, duration, rate);
    // Nothing else here starts the particles, so without this the object would vanish without
    // having shown anything.
    particles.playOnAwake = true;
    root.AddComponent<EffectLifetime>().lifeTime = lifeTime;
}

}  // namespace

// Naming a template creates no objects. BuildPlayerPosition runs each time the template is
// instantiated and builds a complete new position.
Engine::TemplateOf<Player> PlayerPositionTemplate() { return {{"PlayerPosition", BuildPlayerPosition}}; }

Engine::TemplateOf<PlayerGunBulletV2> PlayerGunBulletTemplate() {
    return {{"PlayerGunBullet", [](GameObject& root) {
                 auto& bullet = root.AddComponent<PlayerGunBulletV2>();
                 bullet.radius = 0.05f;
                 // Limits the range as well as the time: at the gun's bullet speed of 160, four
                 // seconds come to about 640 units. Shots that hit nothing end this way.
                 bullet.maxLifeTime = 4;
                 // With no downward pull the shot keeps a straight line, so the aim needs no
                 // correction for drop.
                 bullet.gravityDownAcceleration = 0;
                 BuildProjectileBody(root, bullet, "tracer", "tracer_yellow", 0.5f);
             }}};
}

Engine::TemplateOf<PlayerCannonBulletV2> PlayerCannonBulletTemplate() {
    return {{"PlayerCannonBullet", [](GameObject& root) {
                 auto& shell = root.AddComponent<PlayerCannonBulletV2>();
                 shell.radius = 0.12f;
                 // At the cannon's slower speed of 120, six seconds reach about 720 units, a
                 // little further than the gun's 640.
                 shell.maxLifeTime = 6;
                 shell.gravityDownAcceleration = 0;
                 BuildProjectileBody(root, shell, "shell", "tracer_orange", 0.6f);
             }}};
}

Engine::TemplateOf<CommonEnemyBulletV2> EnemyGunBulletTemplate() {
    return {{"EnemyGunBullet", [](GameObject& root) {
                 auto& bullet = root.AddComponent<CommonEnemyBulletV2>();
                 bullet.radius = 0.05f;
                 bullet.maxLifeTime = 5;
                 bullet.gravityDownAcceleration = 0;
                 // The same component serves enemy guns and tanks. This flag tells them apart,
                 // along with radius, life time and mesh. Damage and speed are not part of either
                 // template.
                 bullet.hasExplosion = false;
                 BuildProjectileBody(root, bullet, "tracer", "tracer_red", 0.4f);
             }}};
}

Engine::TemplateOf<CommonEnemyBulletV2> EnemyTankBulletTemplate() {
    return {{"EnemyTankBullet", [](GameObject& root) {
                 auto& shell = root.AddComponent<CommonEnemyBulletV2>();
                 shell.radius = 0.15f;
                 shell.maxLifeTime = 6;
                 shell.gravityDownAcceleration = 0;
                 // Tank shells explode. They are also three times as thick as enemy gun bullets,
                 // with a radius of 0.15 against 0.05.
                 shell.hasExplosion = true;
                 BuildProjectileBody(root, shell, "shell", "tracer_red", 0.6f);
             }}};
}

// Does by hand what BuildProjectileBody does for bullets: mesh, tip and layer. The missile's mesh
// keeps its default shadow setting.
Engine::TemplateOf<AntiaircraftMissile> AntiaircraftMissileTemplate() {
    return {{"AntiaircraftMissile", [](GameObject& root) {
                 auto& missile = root.AddComponent<AntiaircraftMissile>();
                 missile.radius = 0.3f;
                 missile.speed = 80;
                 AddMesh(root, "missile", "white");
                 missile.tip = Engine::Weak<GameObject>(Child(root, "Tip", {0, 0, 1.2f}));
                 // The smoke starts 0.8 behind the missile's origin. At a speed of 80 and 40
                 // particles a second there is one puff about every 2 units, so a faster missile
                 // needs a higher rate to keep the trail closed.
                 auto& trail = AddParticles(Child(root, "SmokeTrail", {0, 0, -0.8f}), "smoke_trail",
                                            Color{0.85f, 0.85f, 0.85f, 0.8f}, 0.6f, 1, 40);
                 trail.loop = true;
                 trail.playOnAwake = true;
                 // Comes last, so that the tip and the smoke trail get the bullet layer too.
                 root.SetLayerRecursively(GameConfig::LAYER_BULLET());
             }}};
}

Engine::TemplateOf<BulletFactory> BulletFactoryTemplate() {
    return {{"BulletFactory", [](GameObject& root) {
                 // The pool is added first, because the factory points to it. Both sit on the same
                 // object and share its life.
                 auto& pool = root.AddComponent<Kiv::Common::PrefabPool>();
                 auto& factory = root.AddComponent<BulletFactory>();
                 factory.prefabPool = &pool;
                 // Keeps projectiles together under one child of the factory, apart from the
                 // objects that fire them.
                 factory.bulletParent = Engine::Weak<GameObject>(Child(root, "Bullets"));
                 factory.playerGunBulletPrefab = PlayerGunBulletTemplate();
                 factory.playerCannonBulletPrefab = PlayerCannonBulletTemplate();
                 factory.enemyGunBulletPrefab = EnemyGunBulletTemplate();
                 factory.enemyTankBulletPrefab = EnemyTankBulletTemplate();
             }}};
}

Engine::TemplateOf<BulletHitEffectFactory> BulletHitEffectFactoryTemplate() {
    return {{"BulletHitEffectFactory", [](GameObject& root) {
                 auto& factory = root.AddComponent<BulletHitEffectFactory>();
                 // Gathers the effects under one child. They need no clean-up from the factory,
                 // since BuildOneShotEffect gives them an EffectLifetime that removes them.
                 factory.effectParent = Engine::Weak<GameObject>(Child(root, "Effects"));
                 factory.metalHitEffect = MetalHitEffectTemplate();
                 factory.sandHitEffect = SandHitEffectTemplate();
                 factory.fleshHitEffect = FleshHitEffectTemplate();
                 factory.smallExplosionEffect = SmallExplosionEffectTemplate();
                 factory.bigxplosionEffect = BigExplosionEffectTemplate();
                 // A second metal effect beside `metalHitEffect`: this one uses the "sparks"
                 // particles, the other "armour_sparks". They are separate fields, so changing one
                 // look does not alter the other.
                 factory.bulletHitMetalEffectPrefab = BulletHitMetalEffectTemplate();
                factory.rockHitEffect = RockHitEffectTemplate();
                factory.waterHitEffect = WaterSplashEffectTemplate();
             }}};
}

// Emission rate times duration gives the size of the burst: 200 a second for 0.15 seconds is about
// 30 sparks. The object then lasts until one second has passed.
Engine::Template MetalHitEffectTemplate() {
    return {"MetalHitEffect", [](GameObject& root) {
                BuildOneShotEffect(root, "armour_sparks", Color{1.0f, 0.8f, 0.3f, 1}, 0.25f, 0.15f, 200, 1);
            }};
}

Engine::Template BulletHitMetalEffectTemplate() {
    return {"BulletHitMetalEffect", [](GameObject& root) {
                BuildOneShotEffect(root, "sparks", Color{1.0f, 0.9f, 0.5f, 1}, 0.3f, 0.15f, 200, 1);
            }};
}

Engine::Template SandHitEffectTemplate() {
    return {"SandHitEffect", [](GameObject& root) {
                // Slower and longer than the sparks: about 36 grains (120 for 0.3 seconds). The
                // object stays for 1.5 seconds, so the dust has time to settle.
                BuildOneShotEffect(root, "sand", Color{0.76f, 0.66f, 0.45f, 0.9f}, 0.6f, 0.3f, 120, 1.5f);
                root.AddComponent<SurfaceImpact>();
            }};
}

Engine::Template RockHitEffectTemplate() {
    return {"RockHitEffect", [](GameObject& root) {
                BuildOneShotEffect(root, "rock_puff", Color{0.62f, 0.6f, 0.56f, 0.9f}, 0.6f, 0.3f, 120, 1.5f);
                // The hills' bare rock chips; their grass throws earth.
                root.AddComponent<SurfaceImpact>().sand = "rock_puff";
            }};
}

Engine::Template FleshHitEffectTemplate() {
    return {"FleshHitEffect", [](GameObject& root) {
                BuildOneShotEffect(root, "blood", Color{0.55f, 0.05f, 0.05f, 0.9f}, 0.35f, 0.2f, 120, 1);
            }};
}

Engine::Template WaterSplashEffectTemplate() {
    return {"WaterSplashEffect", [](GameObject& root) {
                // The object lasts 2 seconds, longer than for the other surface hits, so that
                // about 60 drops (150 for 0.4 seconds) can rise and fall.
                BuildOneShotEffect(root, "water_splash", Color{0.85f, 0.92f, 1.0f, 0.85f}, 1.0f, 0.4f, 150, 2);
            }};
}

Engine::Template SmallExplosionEffectTemplate() {
    return {"SmallExplosionEffect", [](GameObject& root) {
                BuildOneShotEffect(root, "explosion_small", Color{1.0f, 0.55f, 0.15f, 1}, 1.5f, 0.5f, 300, 3);
            }};
}

Engine::Template BigExplosionEffectTemplate() {
    return {"BigExplosionEffect", [](GameObject& root) {
                // Far larger than the small explosion: about 480 particles of size 4 against 150
                // of size 1.5. Many of these at once is the heaviest load among these effects, as
                // each stays for 5 seconds.
                BuildOneShotEffect(root, "explosion_big", Color{1.0f, 0.45f, 0.1f, 1}, 4.0f, 1.2f, 400, 5);
            }};
}

}  // namespace Quellfort::Scenes
