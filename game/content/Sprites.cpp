#include "game/content/Sprites.h"

#include <algorithm>
#include <cmath>

#include "game/content/Painter.h"

namespace Quellfort::Content {

using Engine::Color;
using Engine::Vector2;
using namespace Shapes;

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr Color White = Color::white();

float Smoothstep(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Vector2 Polar(Vector2 centre, float radius, float degrees) {
    const float a = degrees * Pi / 180.0f;
    return centre + Vector2{std::sin(a), -std::cos(a)} * radius;  // 0 up, clockwise
}

// Most sprites are white and take their colour from the image's tint; shading inside them is grey.

// The screen's edge glowing when the position is hit: clear in the middle, rising toward the border.
Painter Vignette() {
    Painter p(128, 128);  // stretched over the screen: a smooth gradient needs few pixels
    p.Shade(White, [&p](Vector2 q) {
        const Vector2 d{(q.x - p.centre().x) / p.centre().x, (q.y - p.centre().y) / p.centre().y};
        // A rounded square: the fourth-power norm.
        const float r = std::sqrt(std::sqrt(d.x * d.x * d.x * d.x + d.y * d.y * d.y * d.y));
        return Smoothstep(0.62f, 1.1f, r) * 0.9f;
    });
    return p;
}

// A confirmed hit: four short ticks on the diagonals, outlined dark so they show on a bright sky.
Painter HitMark() {
    Painter p(64, 64);
    for (const Color& color : {Color{0, 0, 0, 0.6f}, White}) {
        const float width = color.a < 1 ? 6.0f : 3.5f;
        for (float angle : {45.0f, 135.0f, 225.0f, 315.0f})
            p.Fill(color, Segment(Polar(p.centre(), 11, angle), Polar(p.centre(), 27, angle), width));
    }
    return p;
}

Painter Crosshair() {
    Painter p(128, 128);
    const Vector2 c = p.centre();
    for (const Color& color : {Color{0, 0, 0, 0.5f}, White}) {
        const float grow = color.a < 1 ? 2.5f : 0.0f;
        p.Fill(color, Ring(c, 40, 3 + grow));
        for (float angle : {0.0f, 90.0f, 180.0f, 270.0f})
            p.Fill(color, Segment(Polar(c, 30, angle), Polar(c, 56, angle), 3.5f + grow));
        p.Fill(color, Circle(c, 3 + grow / 2));
    }
    return p;
}

// The compass's band: strongest in the middle, fading out at both ends, with a notch at the heading.
Painter CompassStrip() {
    Painter p(1024, 64);
    p.Shade(White, [&p](Vector2 q) {
        const float x = std::fabs(q.x - p.centre().x) / p.centre().x;
        return 1.0f - Smoothstep(0.6f, 1.0f, x);
    });
    const float cx = p.centre().x;
    p.Erase(Polygon({{cx - 10, 64}, {cx + 10, 64}, {cx, 50}}));
    p.Fill(White, Polygon({{cx - 9, 0}, {cx + 9, 0}, {cx, 13}}));
    return p;
}

// An enemy's mark on the compass: a pointer aimed down at the band.
Painter CompassEnemy() {
    Painter p(32, 32);
    p.Fill({0, 0, 0, 0.5f}, Polygon({{2, 3}, {30, 3}, {16, 30}}));
    p.Fill(White, Polygon({{5, 5}, {27, 5}, {16, 26}}));
    return p;
}

// The minimap's face: a disc with range rings and a cross, lighter lines on a darker field.
Painter Minimap() {
    Painter p(256, 256);
    const Vector2 c = p.centre();
    p.Fill({1, 1, 1, 0.6f}, Circle(c, 126));
    for (float r : {42.0f, 84.0f}) p.Fill(White, Ring(c, r, 2));
    p.Fill(White, Ring(c, 125, 3));
    p.Fill({1, 1, 1, 0.45f}, Segment({c.x, 6}, {c.x, 250}, 1.5f));
    p.Fill({1, 1, 1, 0.45f}, Segment({6, c.y}, {250, c.y}, 1.5f));
    return p;
}

Painter Dot(int size) {
    Painter p(size, size);
    const float r = static_cast<float>(size) / 2;
    p.Fill({0, 0, 0, 0.6f}, Circle(p.centre(), r - 1));
    p.Fill(White, Circle(p.centre(), r - 4));
    return p;
}

// The position on the minimap: a chevron pointing the way the guns face (up).
Painter MinimapPlayer() {
    Painter p(32, 32);
    p.Fill({0, 0, 0, 0.6f}, Polygon({{16, 1}, {30, 30}, {16, 23}, {2, 30}}));
    p.Fill(White, Polygon({{16, 5}, {27, 27}, {16, 20}, {5, 27}}));
    return p;
}

Painter ReloadRing() {
    Painter p(128, 128);
    p.Fill({0, 0, 0, 0.5f}, Ring(p.centre(), 52, 16));
    p.Fill(White, Ring(p.centre(), 52, 11));
    return p;
}

void Speaker(Painter& p) {
    p.Fill(White, Polygon({{10, 24}, {22, 24}, {36, 11}, {36, 53}, {22, 40}, {10, 40}}));
}

Painter SoundOn() {
    Painter p(64, 64);
    Speaker(p);
    for (float r : {10.0f, 19.0f}) p.Fill(White, Arc({34, 32}, r, 4, 45, 135));
    return p;
}

Painter SoundOff() {
    Painter p(64, 64);
    Speaker(p);
    p.Fill(White, Segment({42, 24}, {56, 40}, 4.5f));
    p.Fill(White, Segment({42, 40}, {56, 24}, 4.5f));
    return p;
}

// A ribbon banner behind the result's title; a won battle's has swallow-tailed ends, a lost one's is plain.
Painter Banner(bool swallowTails) {
    Painter p(512, 128);
    if (swallowTails) {
        for (float side : {-1.0f, 1.0f}) {
            const float outer = 256 + side * 254, inner = 256 + side * 196;
            p.Fill({0.7f, 0.7f, 0.7f, 1},
                   Polygon({{inner, 38}, {outer, 38}, {outer - side * 28, 82}, {outer, 124}, {inner, 124}}));
        }
    }
    p.Fill(White, RoundedBox({256, 64}, {swallowTails ? 214.0f : 250.0f, 44}, 10));
    p.Fill({0.8f, 0.8f, 0.8f, 1}, RoundedBox({256, 64}, {swallowTails ? 204.0f : 240.0f, 35}, 7));
    p.Fill(White, RoundedBox({256, 64}, {swallowTails ? 200.0f : 236.0f, 31}, 6));
    return p;
}

std::vector<Vector2> StarCorners(Vector2 c, float outer, float inner) {
    std::vector<Vector2> corners;
    for (int i = 0; i < 10; ++i) corners.push_back(Polar(c, i % 2 == 0 ? outer : inner, 36.0f * static_cast<float>(i)));
    return corners;
}

Painter Star() {
    Painter p(128, 128);
    p.Fill({0, 0, 0, 0.45f}, Polygon(StarCorners(p.centre(), 62, 27)));
    p.Fill(White, Polygon(StarCorners(p.centre(), 56, 23)));
    return p;
}

Painter ShieldIcon() {
    Painter p(128, 128);
    const std::vector<Vector2> outline = {{64, 8}, {112, 24}, {108, 70}, {64, 120}, {20, 70}, {16, 24}};
    p.Fill({0, 0, 0, 0.5f}, Polygon(outline));
    p.Fill(White, Polygon({{64, 16}, {104, 29}, {100, 68}, {64, 110}, {28, 68}, {24, 29}}));
    p.Fill({0.7f, 0.7f, 0.7f, 1}, Polygon({{64, 16}, {104, 29}, {100, 68}, {64, 110}}));
    return p;
}

// ---- the round game buttons: a rim, a darker face and a faint icon behind the caption ----

constexpr int ButtonSize = 256;
constexpr Color Icon{1, 1, 1, 0.6f};

Painter ButtonFace() {
    Painter p(ButtonSize, ButtonSize);
    const Vector2 c = p.centre();
    // A dark face, so the white rim and the pale icon stand out under the button's tint.
    p.Fill({0.3f, 0.3f, 0.3f, 0.9f}, Circle(c, 124));
    p.Shade({1, 1, 1, 0.25f}, [c](Vector2 q) { return Smoothstep(20, -110, q.y - c.y) * (Vector2::Distance(q, c) < 120); });
    p.Fill(White, Ring(c, 120, 7));
    return p;
}

// The cool-down cover laid over a round button: a disc of the button's size.
Painter ButtonCover() {
    Painter p(ButtonSize, ButtonSize);
    p.Fill(White, Circle(p.centre(), 124));
    return p;
}

Painter FireButton() {
    Painter p = ButtonFace();
    const Vector2 c = p.centre();
    p.Fill(Icon, Ring(c, 70, 8));
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f}) p.Fill(Icon, Segment(Polar(c, 50, angle), Polar(c, 98, angle), 8));
    return p;
}

Painter ReloadButton() {
    Painter p = ButtonFace();
    const Vector2 c = p.centre();
    p.Fill(Icon, Arc(c, 72, 12, 40, 320));
    // The arrow head at the arc's end, pointing on round the circle.
    p.Fill(Icon, Polygon({Polar(c, 98, 312), Polar(c, 46, 312), Polar(c, 72, 352)}));
    return p;
}

Painter SwitchButton() {
    Painter p = ButtonFace();
    // Two arrows passing each other: one to the right above, one to the left below.
    p.Fill(Icon, Segment({70, 100}, {170, 100}, 12));
    p.Fill(Icon, Polygon({{166, 74}, {200, 100}, {166, 126}}));
    p.Fill(Icon, Segment({86, 156}, {186, 156}, 12));
    p.Fill(Icon, Polygon({{90, 130}, {56, 156}, {90, 182}}));
    return p;
}

Painter MissileButton() {
    Painter p = ButtonFace();
    // A rocket climbing to the upper right.
    const auto turn = [](Vector2 q) {
        const float a = 45.0f * Pi / 180.0f;
        const Vector2 d = q - Vector2{128, 128};
        return Vector2{128 + d.x * std::cos(a) - d.y * std::sin(a), 128 + d.x * std::sin(a) + d.y * std::cos(a)};
    };
    std::vector<Vector2> body = {{128, 40}, {146, 76}, {146, 176}, {172, 206}, {84, 206}, {110, 176}, {110, 76}};
    for (Vector2& q : body) q = turn(q);
    p.Fill(Icon, Polygon(body));
    return p;
}

// ---- particles ----

Painter SoftDot() {
    Painter p(64, 64);
    p.Shade(White, [&p](Vector2 q) {
        const float r = Vector2::Distance(q, p.centre()) / 31.0f;
        const float f = std::max(0.0f, 1 - r * r);
        return f * f;
    });
    return p;
}

// Fire: the soft dot at a fraction of its strength, so that many overlapping additive particles build up to a
// hot core instead of a white sheet (flames: a few dozen at once; a fireball: well over a hundred).
Painter Glow(float strength) {
    Painter p(64, 64);
    p.Shade({1, 1, 1, strength}, [&p](Vector2 q) {
        const float r = Vector2::Distance(q, p.centre()) / 31.0f;
        const float f = std::max(0.0f, 1 - r * r);
        return f * f;
    });
    return p;
}

// A puff: a few overlapping soft blobs, lumpy at the edge.
Painter SmokePuff() {
    Painter p(64, 64);
    const Vector2 blobs[] = {{32, 34}, {22, 28}, {42, 27}, {26, 42}, {40, 42}, {32, 20}};
    const float radii[] = {22, 13, 14, 12, 13, 11};
    p.Shade(White, [&](Vector2 q) {
        float density = 0;
        for (int i = 0; i < 6; ++i) {
            const float r = Vector2::Distance(q, blobs[i]) / radii[i];
            density += std::max(0.0f, 1 - r * r);
        }
        return Smoothstep(0.0f, 1.2f, density) * 0.9f;
    });
    return p;
}

// A muzzle flash: a hot core with four rays.
Painter Flare() {
    Painter p(64, 64);
    const Vector2 c = p.centre();
    p.Shade(White, [c](Vector2 q) {
        const Vector2 d = (q - c) / 31.0f;
        const float core = std::max(0.0f, 1 - d.Magnitude() * 2.2f);
        const float rays = std::max(0.0f, 1 - std::fabs(d.x) * 9) * std::max(0.0f, 1 - std::fabs(d.y)) +
                           std::max(0.0f, 1 - std::fabs(d.y) * 9) * std::max(0.0f, 1 - std::fabs(d.x));
        return std::min(1.0f, core * 1.5f + rays);
    });
    return p;
}

// A spark: a hard bright point in the middle of its quad, so that sparks flying close to the sight stay small.
Painter SparkDot() {
    Painter p(32, 32);
    p.Shade(White, [&p](Vector2 q) {
        const float r = Vector2::Distance(q, p.centre()) / 15.5f;
        return std::clamp(1.6f - r * 4.0f, 0.0f, 1.0f);
    });
    return p;
}

// The minimap's marks: a ship as a dark-rimmed square, an aircraft as a dark-rimmed arrowhead pointing up.
Painter MinimapShip() {
    Painter p(24, 24);
    p.Fill({0, 0, 0, 0.7f}, RoundedBox(p.centre(), {10, 10}, 3));
    p.Fill(White, RoundedBox(p.centre(), {7.5f, 7.5f}, 2));
    return p;
}

Painter MinimapAircraft() {
    Painter p(24, 24);
    p.Fill({0, 0, 0, 0.7f}, Polygon({{12, 0.5f}, {23.5f, 22}, {12, 16.5f}, {0.5f, 22}}));
    p.Fill(White, Polygon({{12, 4}, {20.5f, 19.5f}, {12, 14.5f}, {3.5f, 19.5f}}));
    return p;
}

// A shock ring: a thin bright band with soft edges, clear inside.
Painter ShockRing() {
    Painter p(128, 128);
    p.Shade(White, [&p](Vector2 q) {
        const float r = Vector2::Distance(q, p.centre()) / 63.0f;
        const float band = std::max(0.0f, 1 - std::fabs(r - 0.85f) / 0.13f);
        return band * band;
    });
    return p;
}

// A chunk of debris: a jagged dark shard with a lighter edge toward the sky.
Painter Debris() {
    Painter p(32, 32);
    p.Fill(White, Polygon({{6, 12}, {14, 4}, {26, 9}, {28, 20}, {18, 28}, {7, 23}}));
    return p;
}

}  // namespace

std::vector<Sprite> BuildSprites() {
    std::vector<Sprite> sprites;
    const auto add = [&sprites](const char* name, const Painter& p) {
        sprites.push_back({name, p.width(), p.height(), p.Pixels()});
    };
    add("vignette", Vignette());
    add("hit_mark", HitMark());
    add("crosshair", Crosshair());
    add("compass_strip", CompassStrip());
    add("compass_enemy", CompassEnemy());
    add("minimap", Minimap());
    add("minimap_enemy", Dot(24));
    add("minimap_player", MinimapPlayer());
    add("minimap_ship", MinimapShip());
    add("minimap_aircraft", MinimapAircraft());
    add("reload_ring", ReloadRing());
    add("sound_on", SoundOn());
    add("sound_off", SoundOff());
    add("win_title", Banner(true));
    add("lose_title", Banner(false));
    add("star", Star());
    add("buff_shield", ShieldIcon());
    add("button_cover", ButtonCover());
    add("button_Fire", FireButton());
    add("button_Reload", ReloadButton());
    add("button_SwitchWeapon", SwitchButton());
    add("button_FireMissile", MissileButton());
    add("particle_dot", SoftDot());
    add("particle_glow", Glow(0.4f));
    add("particle_fireball", Glow(0.16f));
    add("particle_smoke", SmokePuff());
    add("particle_flare", Flare());
    add("particle_spark", SparkDot());
    add("particle_ring", ShockRing());
    add("particle_debris", Debris());
    return sprites;
}

}  // namespace Quellfort::Content
