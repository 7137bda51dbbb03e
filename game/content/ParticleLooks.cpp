#include "game/content/ParticleLooks.h"

namespace Quellfort::Content {

using Engine::Color;
using Engine::ParticleLook;

namespace {

struct Motion {
    float lifetime, speed, spreadDegrees, gravity, drag, sizeGrowth;
    int burst;
};

ParticleLook Look(ParticleLook::Blend blend, const Motion& m, Color endColor, const char* sprite) {
    ParticleLook look;
    look.blend = blend;
    look.lifetime = m.lifetime;
    look.speed = m.speed;
    look.spreadDegrees = m.spreadDegrees;
    look.gravity = m.gravity;
    look.drag = m.drag;
    look.sizeGrowth = m.sizeGrowth;
    look.burst = m.burst;
    look.endColor = endColor;
    look.sprite = sprite;
    return look;
}

constexpr float Gravity = 9.81f;

}  // namespace

std::vector<std::pair<std::string, ParticleLook>> BuildParticleLooks() {
    using Blend = ParticleLook::Blend;
    // Motion: lifetime s, speed m/s, spread deg, gravity m/s² (negative lifts), drag, size growth, burst.
    return {
        // A system left at the engine's default effect: a plain soft puff.
        {"default", Look(Blend::Alpha, {1.0f, 1.0f, 30, 0, 0, 1.5f, 0}, {1, 1, 1, 0}, "particle_dot")},
        // A star of light at the muzzle that is gone in a few frames.
        {"muzzle_flash",
         Look(Blend::Additive, {0.07f, 3, 12, 0, 0, 1.6f, 2}, {1.0f, 0.3f, 0.05f, 0}, "particle_flare")},
        // Fireballs: a burst in all directions that slows, rises and cools to a dull red.
        {"explosion_small",
         Look(Blend::Additive, {0.55f, 5, 180, -2, 4, 2.2f, 24}, {0.3f, 0.08f, 0.02f, 0}, "particle_fireball")},
        {"explosion_big",
         Look(Blend::Additive, {0.9f, 9, 180, -3, 3, 2.8f, 40}, {0.3f, 0.06f, 0.02f, 0}, "particle_fireball")},
        // A wreck's smoke: rises, spreads and thins out.
        {"smoke", Look(Blend::Alpha, {3.5f, 1.5f, 15, -1.2f, 0.6f, 3.0f, 0}, {0.35f, 0.35f, 0.36f, 0},
                       "particle_smoke")},
        {"smoke_trail", Look(Blend::Alpha, {1.2f, 0.4f, 40, -0.3f, 1, 2.5f, 0}, {0.8f, 0.8f, 0.8f, 0},
                             "particle_smoke")},
        // Tongues of fire that shrink as they climb.
        {"flames", Look(Blend::Additive, {0.6f, 2.5f, 15, -3, 1, 0.4f, 0}, {0.8f, 0.15f, 0.02f, 0}, "particle_glow")},
        // Hits: hot sparks off metal, a spray of sand, a puff of blood, a plume of water.
        {"sparks",
         Look(Blend::Additive, {0.35f, 12, 60, Gravity, 0.5f, 0.3f, 16}, {1.0f, 0.4f, 0.1f, 0}, "particle_spark")},
        {"sand", Look(Blend::Alpha, {0.9f, 5, 35, Gravity, 1.5f, 2.2f, 14}, {0.76f, 0.68f, 0.5f, 0},
                      "particle_smoke")},
        {"blood", Look(Blend::Alpha, {0.5f, 3, 40, Gravity, 1, 1.6f, 10}, {0.35f, 0.02f, 0.02f, 0}, "particle_dot")},
        {"water_splash", Look(Blend::Alpha, {1.1f, 8, 20, Gravity, 0.8f, 2.0f, 24}, {0.9f, 0.95f, 1.0f, 0},
                              "particle_smoke")},
    };
}

}  // namespace Quellfort::Content
