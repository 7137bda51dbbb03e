#include "game/content/ParticleLooks.h"

namespace Quellfort::Content {

using Engine::Color;
using Engine::ParticleLook;

namespace {

using Blend = ParticleLook::Blend;
using Axis = ParticleLook::Axis;
using Facing = ParticleLook::Facing;

constexpr float Gravity = 9.81f;

// Motion: lifetime s, speed m/s, spread deg, gravity m/s² (negative lifts), drag, size growth, burst.
struct Motion {
    float lifetime, speed, spreadDegrees, gravity, drag, sizeGrowth;
    int burst;
};

ParticleLook Look(Blend blend, const Motion& m, Color endColor, const char* sprite) {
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
    look.jitter = 0.3f;  // no two particles alike, so a burst reads as a cloud and not as a pattern
    return look;
}

// The same look with its own start colour (a layer that must not take the system's colour).
ParticleLook Colored(ParticleLook look, Color start) {
    look.ownColor = true;
    look.startColor = start;
    return look;
}

// The look with its start size a multiple of the system's, emitting `rateScale` times the system's rate.
ParticleLook Sized(ParticleLook look, float sizeScale, float rateScale) {
    look.sizeScale = sizeScale;
    look.rateScale = rateScale;
    return look;
}

ParticleLook Along(ParticleLook look, Facing facing, float stretch = 0) {
    look.axis = Axis::Forward;
    look.facing = facing;
    look.stretch = stretch;
    return look;
}

ParticleLook With(ParticleLook look, std::vector<std::string> layers) {
    look.layers = std::move(layers);
    return look;
}

ParticleLook Delayed(ParticleLook look, float delay) {
    look.delay = delay;
    return look;
}

// A white flash at the centre that is gone within a few frames: the first thing the eye catches.
ParticleLook Flash(float lifetime, float sizeScale) {
    return Sized(Colored(Look(Blend::Additive, {lifetime, 0, 0, 0, 0, 1.4f, 1}, {1, 0.55f, 0.2f, 0}, "particle_flare"),
                         {1, 0.95f, 0.8f, 1}),
                 sizeScale, 0);
}

// Chunks thrown out that arc down under gravity, drawn as short dark streaks.
ParticleLook Debris(float speed, int count, float sizeScale) {
    ParticleLook look = Look(Blend::Alpha, {1.3f, speed, 60, Gravity, 0.3f, 1, count}, {0.1f, 0.09f, 0.08f, 0.6f},
                             "particle_debris");
    look.facing = Facing::Velocity;
    look.stretch = 0.03f;
    return Sized(Colored(look, {0.12f, 0.1f, 0.09f, 1}), sizeScale, 0);
}

// A ring of air racing out flat across the emission axis.
ParticleLook ShockRing(Axis axis, float lifetime, float growth, float sizeScale) {
    ParticleLook look =
        Look(Blend::Additive, {lifetime, 0, 0, 0, 0, growth, 1}, {1, 0.9f, 0.75f, 0}, "particle_ring");
    look.axis = axis;
    look.facing = Facing::Plane;
    look.jitter = 0;
    return Sized(Colored(look, {1, 0.95f, 0.85f, 0.55f}), sizeScale, 0);
}

void AddMuzzleFlashes(std::vector<std::pair<std::string, ParticleLook>>& looks) {
    // A star of light at the muzzle with a short tongue of fire along the shot, gone in a few frames.
    looks.emplace_back("muzzle_flash", With(Along(Look(Blend::Additive, {0.06f, 2, 10, 0, 0, 1.5f, 2},
                                                       {1.0f, 0.3f, 0.05f, 0}, "particle_flare"),
                                                  Facing::Camera),
                                            {"muzzle_tongue", "muzzle_smoke"}));
    looks.emplace_back("muzzle_tongue",
                       Sized(Along(Look(Blend::Additive, {0.05f, 30, 6, 0, 0, 1.2f, 3}, {1.0f, 0.4f, 0.05f, 0},
                                        "particle_glow"),
                                   Facing::Velocity, 0.025f),
                             0.7f, 0.1f));
    looks.emplace_back("muzzle_smoke",
                       Sized(Colored(Along(Look(Blend::Alpha, {0.7f, 1.5f, 25, -0.6f, 2, 3.0f, 1},
                                                {0.7f, 0.7f, 0.7f, 0}, "particle_smoke"),
                                           Facing::Camera),
                                     {0.75f, 0.74f, 0.72f, 0.35f}),
                             0.8f, 0));
    // The cannon: a bigger fireball at the muzzle, a shock ring across the barrel and a cloud of smoke.
    looks.emplace_back("cannon_blast", With(Along(Look(Blend::Additive, {0.12f, 6, 20, 0, 3, 2.0f, 6},
                                                       {1.0f, 0.25f, 0.05f, 0}, "particle_fireball"),
                                                  Facing::Camera),
                                            {"cannon_flash", "cannon_ring", "cannon_smoke"}));
    looks.emplace_back("cannon_flash", Along(Flash(0.08f, 2.0f), Facing::Camera));
    looks.emplace_back("cannon_ring", ShockRing(Axis::Forward, 0.3f, 7.0f, 1.0f));
    looks.emplace_back("cannon_smoke",
                       Sized(Colored(Along(Look(Blend::Alpha, {1.6f, 6, 30, -0.5f, 3, 4.0f, 8},
                                                {0.65f, 0.64f, 0.62f, 0}, "particle_smoke"),
                                           Facing::Camera),
                                     {0.7f, 0.68f, 0.65f, 0.55f}),
                             1.0f, 0));
}

void AddExplosions(std::vector<std::pair<std::string, ParticleLook>>& looks) {
    // Fireballs: a few large overlapping glows that swell, slow, rise and cool to a dull red.
    const ParticleLook fireball =
        Look(Blend::Additive, {0.7f, 5, 180, -2, 4, 2.4f, 14}, {0.45f, 0.08f, 0.02f, 0}, "particle_fireball");
    // The small explosion: a flash, the fireball, a puff of dark smoke and a few chunks.
    looks.emplace_back("explosion_small",
                       With(Sized(fireball, 2.0f, 0.05f), {"explosion_flash", "explosion_smoke", "explosion_debris"}));
    looks.emplace_back("explosion_flash", Flash(0.12f, 4.0f));
    looks.emplace_back("explosion_smoke",
                       Delayed(Sized(Colored(Look(Blend::Alpha, {2.2f, 2.5f, 60, -1.5f, 1.5f, 2.6f, 10},
                                                  {0.3f, 0.3f, 0.3f, 0}, "particle_smoke"),
                                             {0.16f, 0.15f, 0.14f, 0.85f}),
                                     1.6f, 0),
                               0.08f));
    looks.emplace_back("explosion_debris", Debris(10, 12, 0.1f));
    // A wreck's explosion: a white flash, a big fireball, a column of black smoke that climbs after it, debris
    // thrown high and a ring of dust racing out over the ground.
    ParticleLook big = fireball;
    big.lifetime = 1.0f;
    big.speed = 8;
    big.burst = 28;
    big.sizeGrowth = 2.8f;
    looks.emplace_back("explosion_big", With(Sized(big, 1.4f, 0.04f), {"explosion_big_flash", "explosion_column",
                                                                    "explosion_big_debris", "explosion_ring"}));
    looks.emplace_back("explosion_big_flash", Flash(0.15f, 3.0f));
    // A column, not a ball: the puffs leave upward in a narrow cone at different speeds and keep climbing.
    ParticleLook column = Colored(Look(Blend::Alpha, {5.0f, 6, 10, -1.5f, 0.5f, 3.5f, 26}, {0.4f, 0.4f, 0.41f, 0},
                                       "particle_smoke"),
                                  {0.12f, 0.11f, 0.1f, 0.85f});
    column.jitter = 0.6f;
    looks.emplace_back("explosion_column", Delayed(Sized(column, 0.8f, 0), 0.12f));
    looks.emplace_back("explosion_big_debris", Debris(16, 30, 0.05f));
    looks.emplace_back("explosion_ring", ShockRing(Axis::Up, 0.45f, 6.0f, 1.2f));
}

void AddImpacts(std::vector<std::pair<std::string, ParticleLook>>& looks) {
    // Hits fly off the surface (the effect looks along the surface normal): hot streaks off metal with a spark
    // of light, a brown burst of sand, a grey puff and chips off rock, a white plume on the water.
    looks.emplace_back("sparks",
                       With(Sized(Along(Look(Blend::Additive, {0.3f, 14, 55, Gravity, 0.5f, 0.6f, 14},
                                             {1.0f, 0.35f, 0.05f, 0}, "particle_dot"),
                                        Facing::Velocity, 0.02f),
                                  0.35f, 0.1f),
                            {"sparks_flash"}));
    // Enemy rounds striking the position's own armour, a metre or two from the sight: a few small sparks that
    // tell the player he is hit without hiding the bay.
    looks.emplace_back("armour_sparks",
                       Sized(Along(Look(Blend::Additive, {0.18f, 5, 50, Gravity, 0.5f, 0.5f, 5},
                                        {1.0f, 0.35f, 0.05f, 0}, "particle_dot"),
                                   Facing::Velocity, 0.015f),
                             0.12f, 0));
    looks.emplace_back("sparks_flash", Along(Sized(Colored(Look(Blend::Additive, {0.06f, 0, 0, 0, 0, 1.5f, 1},
                                                                {1, 0.6f, 0.2f, 0}, "particle_flare"),
                                                           {1, 0.95f, 0.75f, 1}),
                                                   2.5f, 0),
                                             Facing::Camera));
    const ParticleLook grains = Sized(Along(Look(Blend::Alpha, {0.6f, 7, 30, Gravity, 0.5f, 1, 8},
                                                 {0.5f, 0.44f, 0.32f, 0}, "particle_dot"),
                                            Facing::Velocity, 0.03f),
                                      0.25f, 0);
    looks.emplace_back("sand", With(Along(Look(Blend::Alpha, {1.0f, 4, 30, 3, 2, 3.2f, 10},
                                               {0.76f, 0.68f, 0.5f, 0}, "particle_smoke"),
                                          Facing::Camera),
                                    {"sand_grains"}));
    looks.emplace_back("sand_grains", Colored(grains, {0.62f, 0.54f, 0.38f, 1}));
    looks.emplace_back("dirt", With(Along(Look(Blend::Alpha, {0.9f, 4, 30, 3, 2, 3.0f, 10},
                                               {0.42f, 0.38f, 0.28f, 0}, "particle_smoke"),
                                          Facing::Camera),
                                    {"dirt_clods"}));
    looks.emplace_back("dirt_clods", Colored(grains, {0.3f, 0.27f, 0.18f, 1}));
    looks.emplace_back("rock_puff", With(Along(Look(Blend::Alpha, {0.8f, 3, 40, 1, 2.5f, 2.4f, 8},
                                                    {0.7f, 0.68f, 0.64f, 0}, "particle_smoke"),
                                               Facing::Camera),
                                         {"rock_chips"}));
    looks.emplace_back("rock_chips", Colored(Along(Debris(9, 8, 0.2f), Facing::Velocity, 0.02f),
                                             {0.45f, 0.43f, 0.4f, 1}));
    // A plume thrown straight up that falls back, with a ring spreading on the water.
    looks.emplace_back("water_splash", With(Look(Blend::Alpha, {1.2f, 9, 10, Gravity, 0.6f, 2.2f, 18},
                                                 {0.9f, 0.95f, 1.0f, 0}, "particle_smoke"),
                                            {"water_ring", "water_drops"}));
    ParticleLook ring = ShockRing(Axis::Up, 0.9f, 4.0f, 0.8f);
    ring.blend = Blend::Alpha;
    ring.startColor = {0.92f, 0.96f, 1.0f, 0.8f};
    ring.endColor = {0.9f, 0.95f, 1.0f, 0};
    looks.emplace_back("water_ring", ring);
    ParticleLook drops = Colored(Look(Blend::Alpha, {0.8f, 9, 25, Gravity, 0.2f, 1, 12}, {0.85f, 0.92f, 1.0f, 0},
                                      "particle_dot"),
                                 {0.95f, 0.98f, 1.0f, 0.9f});
    drops.facing = Facing::Velocity;
    drops.stretch = 0.03f;
    looks.emplace_back("water_drops", Sized(drops, 0.15f, 0));
    looks.emplace_back("blood", Look(Blend::Alpha, {0.5f, 3, 40, Gravity, 1, 1.6f, 10}, {0.35f, 0.02f, 0.02f, 0},
                                     "particle_dot"));
}

}  // namespace

std::vector<std::pair<std::string, ParticleLook>> BuildParticleLooks() {
    std::vector<std::pair<std::string, ParticleLook>> looks;
    // A system left at the engine's default effect: a plain soft puff.
    looks.emplace_back("default", Look(Blend::Alpha, {1.0f, 1.0f, 30, 0, 0, 1.5f, 0}, {1, 1, 1, 0}, "particle_dot"));
    AddMuzzleFlashes(looks);
    AddExplosions(looks);
    AddImpacts(looks);
    // A ship's wake: foam laid flat on the water where the stern passed, spreading and fading behind it.
    ParticleLook wake = Look(Blend::Alpha, {6.0f, 0, 0, 0, 0, 3.0f, 0}, {0.9f, 0.95f, 1.0f, 0}, "particle_smoke");
    wake.facing = Facing::Plane;
    wake.jitter = 0.2f;
    looks.emplace_back("ship_wake", wake);
    // A wreck's smoke: rises, spreads and thins out.
    looks.emplace_back("smoke", Look(Blend::Alpha, {3.5f, 1.5f, 15, -1.2f, 0.6f, 3.0f, 0}, {0.35f, 0.35f, 0.36f, 0},
                                     "particle_smoke"));
    // A missile's trail: a hot glow at the nozzle and white smoke left hanging behind it.
    looks.emplace_back("smoke_trail", With(Look(Blend::Alpha, {1.6f, 0.4f, 40, -0.3f, 1, 3.0f, 0},
                                                {0.8f, 0.8f, 0.8f, 0}, "particle_smoke"),
                                           {"missile_exhaust"}));
    ParticleLook exhaust = Sized(Colored(Look(Blend::Additive, {0.08f, -12, 8, 0, 0, 0.5f, 0},
                                              {1.0f, 0.3f, 0.05f, 0}, "particle_glow"),
                                         {1, 0.85f, 0.5f, 1}),
                                 0.9f, 1);
    exhaust.axis = Axis::Forward;
    looks.emplace_back("missile_exhaust", exhaust);
    // Tongues of fire that shrink as they climb.
    looks.emplace_back("flames", Look(Blend::Additive, {0.6f, 2.5f, 15, -3, 1, 0.4f, 0}, {0.8f, 0.15f, 0.02f, 0},
                                      "particle_glow"));
    // The shield: a dome of blue shimmer a few metres out around the position, seen from inside the turret.
    ParticleLook shield = Colored(Look(Blend::Additive, {1.4f, 0.6f, 95, -0.4f, 0.5f, 1.6f, 40},
                                       {0.2f, 0.5f, 1.0f, 0}, "particle_dot"),
                                  {0.35f, 0.65f, 1.0f, 0.4f});
    shield.offset = 9;
    shield.sizeScale = 2.0f;
    shield.rateScale = 2.5f;
    looks.emplace_back("shield_glow", shield);
    return looks;
}

}  // namespace Quellfort::Content
