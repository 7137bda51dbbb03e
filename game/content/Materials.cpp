#include "game/content/Materials.h"

#include "game/content/Models.h"

namespace Quellfort::Content {

using Engine::Color;
using Engine::Material;

namespace {

// The palette: muted military colours against a warm beach and a blue-green sea, so that units read as dark
// shapes on light ground and the player's tracers stand out.
namespace Palette {
constexpr Color Sand{0.86f, 0.78f, 0.58f, 1};
constexpr Color Seabed{0.55f, 0.52f, 0.38f, 1};
constexpr Color Rock{0.52f, 0.5f, 0.46f, 1};
constexpr Color Grass{0.42f, 0.55f, 0.3f, 1};
constexpr Color GunMetal{0.22f, 0.23f, 0.25f, 1};
constexpr Color Track{0.18f, 0.17f, 0.16f, 1};
constexpr Color TankGreen{0.36f, 0.42f, 0.24f, 1};
constexpr Color Olive{0.42f, 0.44f, 0.26f, 1};
constexpr Color CanvasTan{0.6f, 0.57f, 0.42f, 1};
constexpr Color Tyre{0.3f, 0.3f, 0.3f, 1};  // the hub's grey; the wheel's rubber is shaded darker
constexpr Color ShipGrey{0.5f, 0.53f, 0.55f, 1};
constexpr Color ShipDark{0.32f, 0.35f, 0.38f, 1};
constexpr Color ShipSand{0.7f, 0.64f, 0.48f, 1};
constexpr Color HeliGreen{0.3f, 0.36f, 0.26f, 1};
constexpr Color Glass{0.35f, 0.5f, 0.6f, 1};
constexpr Color RotorDark{0.12f, 0.12f, 0.13f, 1};
constexpr Color PlaneGrey{0.58f, 0.62f, 0.64f, 1};
constexpr Color TransportGrey{0.5f, 0.52f, 0.5f, 1};
constexpr Color Cord{0.8f, 0.78f, 0.7f, 1};
constexpr Color Cloth{0.84f, 0.84f, 0.76f, 1};
constexpr Color Concrete{0.6f, 0.59f, 0.56f, 1};
constexpr Color White{0.92f, 0.92f, 0.9f, 1};
constexpr Color Burnt{0.07f, 0.065f, 0.06f, 1};
}  // namespace Palette

Material Lit(Color color, Material::Shading shading = Material::Shading::Flat) {
    Material m;
    m.color = color;
    m.shading = shading;
    return m;
}

Material OfKind(Color color, Material::Kind kind, Material::Shading shading) {
    Material m = Lit(color, shading);
    m.kind = kind;
    return m;
}

// Tracers and flashes glow: unlit, added to what lies behind.
Material Glow(Color color) {
    Material m;
    m.color = color;
    m.kind = Material::Kind::Unlit;
    m.blend = Material::Blend::Additive;
    return m;
}

Material Glassy(Color color) {
    Material m = Lit(color, Material::Shading::Smooth);
    m.emission = {0.04f, 0.06f, 0.08f, 0};  // a faint sheen, so the glass is never black in shade
    return m;
}

}  // namespace

std::vector<std::pair<std::string, Material>> BuildMaterials() {
    using Kind = Material::Kind;
    using Shading = Material::Shading;
    return {
        // The bay.
        {"sand", OfKind(PaleRock, Kind::Terrain, Shading::Flat)},
        {"grass_rock", OfKind(PaleRock, Kind::Terrain, Shading::Flat)},
        {"seabed", OfKind(Palette::Seabed, Kind::Standard, Shading::Smooth)},
        {"sea", OfKind(Color::white(), Kind::Sea, Shading::Smooth)},
        {"rock", Lit(Palette::Rock)},
        {"grass", Lit(Palette::Grass)},
        // Units.
        {"soldier_kit", Lit(Color::white())},  // the soldier's colours are its vertex colours
        {"gun_metal", Lit(Palette::GunMetal)},
        {"tank_track", Lit(Palette::Track)},
        {"tank_green", Lit(Palette::TankGreen)},
        {"truck_olive", Lit(Palette::Olive)},
        {"truck_canvas", Lit(Palette::CanvasTan)},
        {"tyre", Lit(Palette::Tyre)},
        {"troopship_grey", Lit(Palette::ShipGrey)},
        {"troopship_dark", Lit(Palette::ShipDark)},
        {"troopship_sand", Lit(Palette::ShipSand)},
        {"helicopter_green", Lit(Palette::HeliGreen)},
        {"glass", Glassy(Palette::Glass)},
        {"rotor_dark", Lit(Palette::RotorDark)},
        {"plane_grey", Lit(Palette::PlaneGrey)},
        {"transport_grey", Lit(Palette::TransportGrey)},
        {"parachute_cord", Lit(Palette::Cord)},
        {"parachute_cloth", Lit(Palette::Cloth, Shading::Smooth)},
        {"burnt", Lit(Palette::Burnt)},
        // The position.
        {"gunmetal", Lit(Palette::GunMetal)},
        {"olive", Lit(Palette::Olive)},
        {"concrete", Lit(Palette::Concrete)},
        {"white", Lit(Palette::White)},
        // Projectiles.
        {"tracer_yellow", Glow({1.0f, 0.9f, 0.45f, 1})},
        {"tracer_orange", Glow({1.0f, 0.6f, 0.2f, 1})},
        {"tracer_red", Glow({1.0f, 0.3f, 0.2f, 1})},
        // Developer markers.
        {"marker_green", Glow({0.3f, 1.0f, 0.4f, 1})},
        {"marker_red", Glow({1.0f, 0.25f, 0.2f, 1})},
    };
}

}  // namespace Quellfort::Content
