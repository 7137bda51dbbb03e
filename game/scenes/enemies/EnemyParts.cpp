/*
 * Creates the small object trees that the enemy templates are put together from. Child is the
 * base: Part adds a mesh to it and Effect a particle system, while the explosion, health bar and
 * muzzle flash helpers build on these. The two wreck effects and the health bar are left inactive,
 * with pointers to them stored in a component on the enemy's root.
 */
#include "game/scenes/enemies/EnemyParts.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/WorldspaceHealthBar.h"

namespace Quellfort::Scenes::Parts {

using Engine::Vector3;

Engine::GameObject& Child(Engine::GameObject& parent, const std::string& name, Vector3 localPosition) {
    // Parented at creation, so the position set next is relative to the parent.
    Engine::GameObject& child = Engine::GameObject::Create(name, &parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

Engine::GameObject& Part(Engine::GameObject& parent, const std::string& name, const std::string& mesh,
                         const std::string& material, Vector3 localPosition, Vector3 localScale) {
    Engine::GameObject& part = Child(parent, name, localPosition);
    // The scale would also act on anything parented to the part. Pivots that carry other objects,
    // such as rotors, are therefore made with Child and stay at scale one.
    part.transform().SetLocalScale(localScale);
    auto& renderer = part.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.material = material;
    return part;
}

Engine::ParticleSystem& Effect(Engine::GameObject& parent, const std::string& name, const std::string& effect,
                               Vector3 localPosition, float size, float duration, bool loop, float rate,
                               Engine::Color color) {
    auto& system = Child(parent, name, localPosition).AddComponent<Engine::ParticleSystem>();
    system.effect = effect;
    system.startSize = size;
    system.duration = duration;
    system.loop = loop;
    system.emissionRate = rate;
    system.startColor = color;
    return system;
}

Explosion& AddExplosion(Engine::GameObject& root, Vector3 explosionPoint, float smokeSize, float flameSize) {
    auto& explosion = root.AddComponent<Explosion>();
    explosion.explosionPoint = &Child(root, "ExplosionPoint", explosionPoint).transform();
    explosion.deadMaterial = "burnt";
    auto& smoke = Effect(root, "Smoke", "smoke", explosionPoint, smokeSize, 6.0f, true, 12.0f, {0.2f, 0.2f, 0.2f, 0.8f});
    // The effect loops, so it is switched off as an object here and would otherwise smoke from the
    // moment the enemy appears; the flames are treated the same way.
    smoke.gameObject().SetActive(false);
    explosion.smockEffectParticalSystem = &smoke;
    auto& flames = Effect(root, "Flames", "flames", explosionPoint, flameSize, 1.5f, true, 25.0f, {1.0f, 0.55f, 0.1f, 1});
    flames.gameObject().SetActive(false);
    explosion.flamesEffectParticalSystem = &flames;
    return explosion;
}

void AddHealthBar(Engine::GameObject& root, float height, float width) {
    // The component goes on the root, which stays active, and not on the pivot that is hidden
    // below; it keeps running and can show the bar later.
    auto& bar = root.AddComponent<WorldspaceHealthBar>();
    // A small world-space canvas in centimetres, turned toward the camera by the bar each frame.
    Engine::GameObject& pivot = Child(root, "HealthBar", {0, height, 0});
    // One canvas unit becomes a centimetre: a width of 3 gives 300 units below, which is 3 m in
    // the world.
    pivot.transform().SetLocalScale(Vector3::one() * 0.01f);
    pivot.AddComponent<Engine::Canvas>().renderMode = Engine::Canvas::RenderMode::WorldSpace;
    auto& back = pivot.AddComponent<Engine::Image>();
    back.color = {0, 0, 0, 0.6f};
    back.raycastTarget = false;
    back.rectTransform().sizeDelta = {width * 100, 18};
    Engine::GameObject& fill = Child(pivot, "Fill", Vector3::zero());
    auto& image = fill.AddComponent<Engine::Image>();
    image.color = {0.9f, 0.15f, 0.1f, 1};
    image.raycastTarget = false;
    // A filled image is cut off by its fill amount instead of being squeezed; with the left origin
    // the bar empties from the right.
    image.type = Engine::Image::Type::Filled;
    image.fillMethod = Engine::Image::FillMethod::Horizontal;
    image.fillOrigin = Engine::Image::OriginLeft;
    // Four units less than the background in both directions leaves a dark border of 2 units, or 2
    // cm, on every side.
    image.rectTransform().sizeDelta = {width * 100 - 4, 14};
    pivot.SetActive(false);
    bar.healthBarPivot = &pivot.transform();
    bar.hpBarImage = &image;
}

Engine::ParticleSystem& MuzzleFlash(Engine::GameObject& firePoint, float size) {
    // Does not loop: at 200 particles per second, 0.06 s gives about 12 particles per shot. As a
    // child at the fire point's origin, the flash follows the gun.
    return Effect(firePoint, "MuzzleFlash", "muzzle_flash", Vector3::zero(), size, 0.06f, false, 200.0f,
                  {1.0f, 0.85f, 0.4f, 1});
}

}  // namespace Quellfort::Scenes::Parts
