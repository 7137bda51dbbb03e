#include "game/content/Models.h"

#include <cmath>
#include <cstdint>

#include "game/content/Primitives.h"
#include "game/scenes/dev/DevScenes.h"

namespace Quellfort::Content {

using Engine::Color;
using Engine::MeshData;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr float Pi = 3.14159265358979f;

// Shades multiplied with a part's material colour, for details in one material (vertex colours cannot lighten:
// the renderer stores them as bytes, so a detail lighter than its part is the material colour and the rest of the
// part is shaded down).
constexpr Color Dark{0.35f, 0.35f, 0.35f, 1};
constexpr Color Darker{0.18f, 0.18f, 0.2f, 1};
constexpr Color WindowTint{0.12f, 0.16f, 0.2f, 1};

// Builds one model from placed primitives.
class Model {
public:
    // `size` is the extent the part takes along x, y and z.
    Model& Add(const MeshData& part, Vector3 position, Vector3 size, Color color = Color::white()) {
        Append(_mesh, part, {position, Quaternion::identity(), size}, color);
        return *this;
    }
    // A shape built along y, laid along z: `size` is still its extent along x, y and z.
    Model& AddAlongZ(const MeshData& part, Vector3 position, Vector3 size, Color color = Color::white()) {
        Append(_mesh, part, {position, AlongZ(), {size.x, size.z, size.y}}, color);
        return *this;
    }
    // A shape built along y, laid along x.
    Model& AddAlongX(const MeshData& part, Vector3 position, Vector3 size, Color color = Color::white()) {
        Append(_mesh, part, {position, AlongX(), {size.y, size.x, size.z}}, color);
        return *this;
    }
    Model& AddTurned(const MeshData& part, Vector3 position, Quaternion rotation, Vector3 scale,
                     Color color = Color::white()) {
        Append(_mesh, part, {position, rotation, scale}, color);
        return *this;
    }
    MeshData Take() { return std::move(_mesh); }

private:
    MeshData _mesh;
};

// A prism whose outline lies in the (x, y) plane and which runs along z.
MeshData PrismAlongZ(const std::vector<Vector2>& outline) {
    MeshData turned;
    Append(turned, Prism(outline), {Vector3::zero(), Quaternion::Euler(0, 90, 0), Vector3::one()});
    return turned;
}

// A fin or a tail: tall at the back, swept, thin across x.
MeshData Fin() { return Prism({{0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.05f, 0.5f}}); }

// A wing's section, thin and rounded at the leading edge (toward +z).
MeshData Wing() {
    return Prism({{0.5f, -0.1f}, {0.35f, 0.4f}, {-0.1f, 0.5f}, {-0.5f, 0.05f}, {-0.1f, -0.4f}, {0.35f, -0.5f}});
}

// A body of revolution along z from (z, radius) pairs, back to front.
MeshData LatheAlongZ(const std::vector<Vector2>& zRadius, int segments) {
    std::vector<Vector2> outline;
    for (Vector2 p : zRadius) outline.push_back({p.y, p.x});
    MeshData turned;
    Append(turned, Lathe(outline, segments), {Vector3::zero(), AlongZ(), Vector3::one()});
    return turned;
}

// ---- soldiers (metres, each part about its joint; the material is white and the vertex colours are the kit) ----

namespace Kit {
constexpr Color Khaki{0.62f, 0.56f, 0.38f, 1};
constexpr Color Vest{0.42f, 0.43f, 0.28f, 1};
constexpr Color Pack{0.36f, 0.37f, 0.24f, 1};
constexpr Color Belt{0.26f, 0.22f, 0.16f, 1};
constexpr Color Boots{0.16f, 0.13f, 0.1f, 1};
constexpr Color Skin{0.85f, 0.66f, 0.5f, 1};
constexpr Color Helmet{0.33f, 0.38f, 0.24f, 1};
constexpr Color Wood{0.42f, 0.28f, 0.16f, 1};
constexpr Color Metal{0.2f, 0.21f, 0.23f, 1};
}  // namespace Kit

// From the hip joint down: trouser leg and boot.
MeshData SoldierLeg() {
    Model m;
    m.Add(Box(), {0, -0.42f, 0}, {0.17f, 0.84f, 0.2f}, Kit::Khaki);
    m.Add(Box(), {0, -0.89f, 0.03f}, {0.18f, 0.12f, 0.27f}, Kit::Boots);
    return m.Take();
}

// From the waist up: belt, body, vest, pack and neck.
MeshData SoldierTorso() {
    Model m;
    m.Add(Box(), {0, 0.03f, 0}, {0.4f, 0.08f, 0.24f}, Kit::Belt);
    m.Add(Box(), {0, 0.29f, 0}, {0.42f, 0.46f, 0.24f}, Kit::Khaki);
    m.Add(Box(), {0, 0.32f, 0.01f}, {0.44f, 0.28f, 0.27f}, Kit::Vest);
    m.Add(Box(), {0, 0.3f, -0.18f}, {0.3f, 0.34f, 0.14f}, Kit::Pack);
    m.Add(Box(), {0, 0.54f, 0}, {0.1f, 0.06f, 0.1f}, Kit::Skin);
    return m.Take();
}

// From the neck up: head and helmet.
MeshData SoldierHead() {
    Model m;
    m.Add(Icosphere(1), {0, 0.13f, 0.01f}, {0.19f, 0.22f, 0.2f}, Kit::Skin);
    m.Add(Dome(8, 2), {0, 0.25f, -0.005f}, {0.29f, 0.14f, 0.31f}, Kit::Helmet);
    return m.Take();
}

// From the shoulder down: sleeve and hand.
MeshData SoldierArm() {
    Model m;
    m.Add(Box(), {0, -0.26f, 0}, {0.11f, 0.52f, 0.12f}, Kit::Khaki);
    m.Add(Box(), {0, -0.57f, 0}, {0.09f, 0.1f, 0.1f}, Kit::Skin);
    return m.Take();
}

// About the grip, pointing along +z: stock, receiver, magazine, barrel.
MeshData SoldierRifle() {
    Model m;
    m.Add(Box(), {0, -0.03f, -0.32f}, {0.05f, 0.11f, 0.26f}, Kit::Wood);
    m.Add(Box(), {0, 0, 0.0f}, {0.055f, 0.08f, 0.4f}, Kit::Metal);
    m.Add(Box(), {0, -0.1f, 0.06f}, {0.04f, 0.13f, 0.06f}, Kit::Metal);
    m.AddAlongZ(Cylinder(5), {0, 0.01f, 0.38f}, {0.025f, 0.025f, 0.36f}, Kit::Metal);
    return m.Take();
}

// ---- ground vehicles ----

MeshData TankTrack() {
    Model m;
    m.Add(Prism({{-0.5f, 0.1f}, {-0.38f, -0.5f}, {0.38f, -0.5f}, {0.5f, 0.1f}, {0.42f, 0.5f}, {-0.42f, 0.5f}}),
          Vector3::zero(), Vector3::one());
    for (int i = 0; i < 8; ++i)  // track shoes across the top run
        m.Add(Box(), {0, 0.47f, -0.42f + 0.12f * static_cast<float>(i)}, {1.02f, 0.06f, 0.03f}, Dark);
    return m.Take();
}

// In metres about its axle (along x): a painted wheel with a dark cross through it, showing on both faces so
// that its turning shows. Sits in the track, a little proud of its faces.
MeshData TankRoadWheel() {
    Model m;
    m.AddAlongX(Cylinder(6), Vector3::zero(), {0.66f, 0.68f, 0.68f});
    m.Add(Box(), Vector3::zero(), {0.7f, 0.42f, 0.08f}, Darker);
    m.Add(Box(), Vector3::zero(), {0.7f, 0.08f, 0.42f}, Darker);
    return m.Take();
}

MeshData TankHull() {
    return Prism({{-0.5f, -0.5f}, {0.32f, -0.5f}, {0.5f, 0.05f}, {0.3f, 0.5f}, {-0.46f, 0.5f}, {-0.5f, 0.2f}});
}

MeshData TankTurret() {
    Model m;
    m.Add(Prism({{-0.5f, -0.5f}, {0.3f, -0.5f}, {0.5f, -0.1f}, {0.32f, 0.4f}, {-0.4f, 0.4f}, {-0.5f, 0.15f}}),
          Vector3::zero(), Vector3::one());
    m.Add(Cylinder(8), {0.18f, 0.45f, -0.15f}, {0.3f, 0.1f, 0.24f}, Dark);  // hatch
    return m.Take();
}

MeshData TankBarrel() {
    // Reaches back into the turret's face, so the gun sits in its mantlet.
    Model m;
    m.AddAlongZ(Cylinder(8), {0, 0, -0.2f}, {1, 1, 1.4f});
    m.AddAlongZ(Cylinder(8), {0, 0, 0.45f}, {1.4f, 1.4f, 0.1f}, Dark);  // muzzle brake
    m.Add(Box(), {0, 0, -0.82f}, {3.5f, 3.2f, 0.16f});                   // mantlet
    return m.Take();
}

MeshData TruckChassis() {
    Model m;
    m.Add(Box(), {0, 0.1f, 0}, {0.9f, 0.8f, 1.0f});
    m.Add(Box(), {0, -0.1f, 0.49f}, {1.0f, 0.6f, 0.02f}, Darker);  // front bumper
    return m.Take();
}

MeshData TruckCab() {
    Model m;
    m.Add(Prism({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.05f}, {0.25f, 0.5f}, {-0.5f, 0.5f}}), Vector3::zero(),
          Vector3::one());
    m.Add(Box(), {0, 0.25f, -0.12f}, {1.02f, 0.34f, 0.56f}, WindowTint);  // side windows
    m.Add(Box(), {0, -0.2f, 0.5f}, {0.7f, 0.3f, 0.02f}, Dark);             // grille
    return m.Take();
}

MeshData TruckCanvas() {
    // Arched across the width.
    return PrismAlongZ({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.2f}, {0.36f, 0.42f}, {0.0f, 0.5f}, {-0.36f, 0.42f},
                        {-0.5f, 0.2f}});
}

MeshData Wheel() {
    Model m;
    m.AddAlongX(Cylinder(10), Vector3::zero(), {1, 1, 1}, Dark);             // rubber
    m.AddAlongX(Cylinder(6), Vector3::zero(), {1.04f, 0.45f, 0.45f});        // hub
    for (float x : {-0.52f, 0.52f}) m.Add(Box(), {x, 0, 0}, {0.02f, 0.4f, 0.08f}, Darker);  // a bar that shows it turn
    return m.Take();
}

// ---- landing craft ----

// An open landing craft: a flat-bottomed hull with a well deck for the cargo between high sides, a transom at
// the stern and the bow left open for the door. Dark below the waterline stripe and inside the well.
MeshData TroopshipHull() {
    Model m;
    m.Add(PrismAlongZ({{-0.5f, -0.1f}, {0.5f, -0.1f}, {0.42f, -0.5f}, {-0.42f, -0.5f}}), Vector3::zero(),
          Vector3::one(), Dark);                                                    // bottom, below the well deck
    for (float side : {-1.0f, 1.0f}) {
        m.Add(PrismAlongZ({{-0.06f, 0.5f}, {0.06f, 0.5f}, {0.06f, -0.1f}, {-0.06f, -0.1f}}),
              {0.44f * side, 0, 0}, {1, 1, 1});                                     // side wall
        m.Add(Box(), {0.445f * side, 0.47f, 0}, {0.13f, 0.06f, 1.0f}, Dark);         // gunwale
        m.Add(Box(), {0.5f * side, -0.05f, 0}, {0.01f, 0.09f, 1.0f}, Darker);       // waterline stripe
    }
    m.Add(Box(), {0, 0.2f, -0.47f}, {0.78f, 0.6f, 0.06f});                          // transom
    m.Add(Box(), {0, -0.09f, 0.02f}, {0.78f, 0.02f, 0.94f}, Darker);                // well deck
    for (int i = 0; i < 3; ++i)                                                     // cargo lashing rails
        m.Add(Box(), {0, -0.07f, -0.3f + 0.3f * static_cast<float>(i)}, {0.78f, 0.02f, 0.02f}, Dark);
    return m.Take();
}

// The bow door: a ramp panel with stiffening ribs on its outer face (which faces forward, +z).
MeshData TroopshipDoor() {
    Model m;
    m.Add(Box(), Vector3::zero(), {1, 1, 0.7f});
    for (int i = 0; i < 4; ++i)
        m.Add(Box(), {0, -0.36f + 0.24f * static_cast<float>(i), 0.4f}, {0.96f, 0.06f, 0.3f}, Dark);
    return m.Take();
}

MeshData TroopshipBridge() {
    Model m;
    m.Add(Box(), {0, -0.05f, 0}, {1, 0.9f, 1});
    m.Add(Box(), {0, 0.18f, 0.01f}, {1.02f, 0.24f, 1.0f}, WindowTint);  // window band
    m.Add(Box(), {0, 0.45f, 0}, {1.04f, 0.1f, 1.04f}, Dark);            // roof
    return m.Take();
}

// ---- aircraft ----

MeshData HelicopterCabin() {
    Model m;
    m.Add(LatheAlongZ({{-0.5f, 0.3f}, {-0.2f, 0.5f}, {0.2f, 0.5f}, {0.42f, 0.34f}, {0.5f, 0.0f}}, 8), Vector3::zero(),
          Vector3::one());
    for (float side : {-1.0f, 1.0f}) {
        m.Add(Box(), {0.47f * side, 0.12f, 0.02f}, {0.08f, 0.26f, 0.34f}, WindowTint);  // cabin door window
        m.Add(Box(), {0.44f * side, -0.28f, 0.0f}, {0.1f, 0.05f, 0.5f}, Dark);          // door sill
    }
    return m.Take();
}

MeshData HelicopterTail() { return LatheAlongZ({{-0.5f, 0.25f}, {0.5f, 0.5f}}, 6); }

MeshData HelicopterSkids() {
    Model m;
    for (float side : {-1.0f, 1.0f}) {
        m.Add(Box(), {0.42f * side, -0.3f, 0}, {0.08f, 0.4f, 1.0f});
        for (float z : {-0.25f, 0.25f}) m.Add(Box(), {0.36f * side, 0.15f, z}, {0.06f, 0.7f, 0.04f});  // struts
    }
    return m.Take();
}

MeshData GunPod() {
    Model m;
    m.AddAlongZ(Cylinder(8), {0, 0, -0.05f}, {1, 1, 0.9f});
    m.AddAlongZ(Cylinder(6), {0, 0, 0.45f}, {0.4f, 0.4f, 0.1f}, Darker);  // muzzle
    return m.Take();
}

MeshData PlaneFuselage() {
    Model m;
    m.Add(LatheAlongZ({{-0.5f, 0.14f}, {-0.15f, 0.42f}, {0.2f, 0.5f}, {0.44f, 0.44f}, {0.5f, 0.3f}}, 8),
          Vector3::zero(), Vector3::one());
    m.AddAlongZ(Cylinder(8), {0, 0, 0.47f}, {0.62f, 0.62f, 0.06f}, Dark);  // engine cowling ring
    return m.Take();
}

MeshData TransportFuselage() {
    Model m;
    m.Add(LatheAlongZ({{-0.5f, 0.16f}, {-0.32f, 0.4f}, {-0.1f, 0.5f}, {0.36f, 0.5f}, {0.47f, 0.34f}, {0.5f, 0.08f}},
                      10),
          Vector3::zero(), Vector3::one());
    m.Add(Box(), {0, 0.2f, 0.44f}, {0.5f, 0.12f, 0.05f}, WindowTint);  // cockpit windows
    return m.Take();
}

MeshData PropellerBlades() {
    Model m;
    m.Add(Box(), Vector3::zero(), {1, 0.6f, 0.6f});
    m.AddAlongZ(Cone(8), {0, 0, 0.3f}, {0.1f, 1.0f, 0.4f});  // spinner
    return m.Take();
}

// Both wings of the fighter in metres, about the wing root's centre: 11 m span, a 2.2 m chord at the root
// tapering to 1 m at the tips, the leading edge swept back 25°.
MeshData PlaneWingSwept() {
    MeshData wings;
    Append(wings, Wing(), {Vector3::zero(), Quaternion::identity(), {11.0f, 0.25f, 2.2f}});
    const float halfSpan = 5.5f, tipChord = 1.0f / 2.2f, sweep = std::tan(25.0f * Pi / 180.0f);
    for (Vector3& p : wings.positions) {
        const float out = std::fabs(p.x) / halfSpan;  // 0 at the root, 1 at a tip
        const float leadingEdge = 1.1f;
        p.z = leadingEdge - (leadingEdge - p.z) * (1 - (1 - tipChord) * out) - sweep * std::fabs(p.x);
        p.y *= 1 - 0.4f * out;
    }
    // The faces turned with the sweep: each flat triangle takes its new face normal.
    for (std::size_t i = 0; i + 2 < wings.indices.size(); i += 3) {
        const Vector3 a = wings.positions[wings.indices[i]], b = wings.positions[wings.indices[i + 1]],
                      c = wings.positions[wings.indices[i + 2]];
        const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
        for (int k = 0; k < 3; ++k) wings.normals[wings.indices[i + static_cast<std::size_t>(k)]] = n;
    }
    return wings;
}

// The transport plane's four engine nacelles in metres, slung under the high wing, their noses just behind the
// propellers.
MeshData TransportEngines() {
    Model m;
    for (float x : {-12.0f, -6.5f, 6.5f, 12.0f}) {
        m.Add(LatheAlongZ({{-0.5f, 0.35f}, {0.2f, 0.5f}, {0.45f, 0.45f}, {0.5f, 0.3f}}, 8), {x, 1.05f, 2.2f},
              {1.6f, 1.6f, 5.4f});
        m.Add(Box(), {x, 1.5f, 2.2f}, {0.5f, 0.4f, 2.6f}, Dark);  // pylon up into the wing
    }
    return m.Take();
}

// ---- paratroopers ----

// In metres under the canopy's centre: eight lines from the rim (radius 3 m, 0.55 m below the centre) to the
// two risers in the hanging soldier's raised hands.
MeshData ParachuteLines() {
    Model m;
    for (int i = 0; i < 8; ++i) {
        const float angle = (static_cast<float>(i) + 0.5f) * Pi / 4;
        const Vector3 rim{2.9f * std::cos(angle), -0.55f, 2.9f * std::sin(angle)};
        const Vector3 riser{rim.x > 0 ? 0.2f : -0.2f, -2.45f, 0};
        m.Add(Beam(riser, rim, 0.025f), Vector3::zero(), Vector3::one());
    }
    return m.Take();
}

// A canopy shot to rags, shaped for the narrow, full-height squeeze a shot parachute gets (about a seventh of
// its width): a crumpled crown with ribbons streaming up, wide enough across that squeezed it is still a rag
// about two metres across rather than a pole.
MeshData ParachuteTorn() {
    Model m;
    m.Add(Dome(6, 2), {0, -0.35f, 0}, {1.8f, 0.4f, 1.8f});
    const float ribbons[][3] = {{-0.95f, 28, 0.8f}, {-0.45f, -14, 1.15f}, {0.05f, 8, 0.7f}, {0.55f, -22, 1.0f},
                                {1.0f, 34, 0.75f}};
    int i = 0;
    for (const auto& r : ribbons) {
        const Color shade = i++ % 2 == 0 ? Color::white() : Color{0.78f, 0.8f, 0.72f, 1};
        const float lean = r[1] * Pi / 180;
        m.AddTurned(Box(), {r[0] - std::sin(lean) * r[2] / 2, std::cos(lean) * r[2] / 2 - 0.3f,
                            0.2f * static_cast<float>(i % 3 - 1)},
                    Quaternion::Euler(0, 0, r[1]), {0.45f, r[2], 0.1f}, shade);
    }
    return m.Take();
}

MeshData ParachuteCanopy() {
    // Gores of alternating shade.
    MeshData dome = Dome(12, 3);
    for (std::size_t i = 0; i + 2 < dome.indices.size(); i += 3) {
        const Vector3 c = (dome.positions[dome.indices[i]] + dome.positions[dome.indices[i + 1]] +
                           dome.positions[dome.indices[i + 2]]) /
                          3.0f;
        const int gore = static_cast<int>(std::floor((std::atan2(c.x, c.z) + Pi) / (2 * Pi) * 12.0f));
        const Color shade = gore % 2 == 0 ? Color::white() : Color{0.78f, 0.8f, 0.72f, 1};
        for (int k = 0; k < 3; ++k) dome.colors[dome.indices[i + static_cast<std::size_t>(k)]] = shade;
    }
    return dome;
}

// ---- the position (metres) ----

MeshData TurretBase() {
    // Tapered, so that its rim hides as little of the near beach as it can from the sight above it; a ring of
    // sandbags round its foot, below what the rim lets the sight see.
    constexpr Color Sandbag{0.95f, 0.85f, 0.6f, 1};
    Model m;
    m.Add(Lathe({{2.5f, -1.2f}, {2.3f, 0.2f}, {1.3f, 1.2f}}, 8), Vector3::zero(), Vector3::one());
    m.Add(Lathe({{1.25f, 1.2f}, {1.1f, 1.3f}}, 8), Vector3::zero(), Vector3::one(), Dark);  // turntable
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 16; ++i) {
            const float angle = (static_cast<float>(i) + 0.5f * static_cast<float>(row)) * 360.0f / 16;
            const Quaternion turn = Quaternion::AngleAxis(angle, Vector3::up());
            const float radius = 2.62f - 0.08f * static_cast<float>(row);
            m.AddTurned(Box(), turn * Vector3{0, -1.05f + 0.27f * static_cast<float>(row), radius}, turn,
                        {1.0f, 0.28f, 0.42f}, Sandbag);
        }
    return m.Take();
}

MeshData TurretBody() {
    // Low enough in front that the sight above it sees the near beach: the glacis falls away below the view.
    Model m;
    m.Add(Prism({{-2.0f, -0.7f}, {1.6f, -0.7f}, {0.2f, 0.1f}, {-1.8f, 0.1f}, {-2.0f, -0.2f}}), Vector3::zero(),
          {3.0f, 1, 1});
    return m.Take();
}

// The guns' bodies sit low and short, so that from the sight above them mostly their barrels show.
MeshData MachineGun() {
    Model m;
    m.Add(Box(), {0, -0.06f, 0}, {0.36f, 0.22f, 0.6f});
    m.Add(Box(), {-0.26f, -0.1f, -0.05f}, {0.14f, 0.2f, 0.36f}, Dark);  // ammunition box
    return m.Take();
}


MeshData CannonMount() {
    Model m;
    m.Add(Box(), {0, -0.08f, -0.1f}, {0.5f, 0.42f, 0.8f});                        // breech
    m.Add(Box(), {0, -0.2f, 0.6f}, {0.3f, 0.14f, 0.9f}, Dark);                    // cradle under the barrel
    return m.Take();
}

// The part of the cannon that recoils: barrel sleeve, recoil collar and muzzle brake.
MeshData CannonBarrel() {
    Model m;
    m.AddAlongZ(Cylinder(8), {0, 0, 1.45f}, {0.22f, 0.22f, 2.3f});                // barrel sleeve
    m.AddAlongZ(Cylinder(8), {0, 0, 2.55f}, {0.32f, 0.32f, 0.16f}, Dark);         // muzzle brake
    m.AddAlongZ(Cylinder(8), {0, 0, 0.55f}, {0.34f, 0.34f, 0.3f}, Dark);          // recoil collar
    return m.Take();
}

// Three barrels about the cluster's axis (z), with a clamp ring near the muzzles and one behind.
MeshData GunBarrels() {
    Model m;
    for (int i = 0; i < 3; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 3 + Pi / 2;
        const Vector3 at{0.075f * std::cos(a), 0.075f * std::sin(a), 0};
        m.AddAlongZ(Cylinder(6), at + Vector3{0, 0, 0.55f}, {0.07f, 0.07f, 1.1f});
        m.AddAlongZ(Cylinder(6), at + Vector3{0, 0, 1.05f}, {0.1f, 0.1f, 0.1f}, Dark);  // flash hider
    }
    for (float z : {0.1f, 0.8f}) m.AddAlongZ(Cylinder(8), {0, 0, z}, {0.27f, 0.27f, 0.05f}, Dark);
    return m.Take();
}

// The noses of four missiles in the launcher's tubes, their tips at the tubes' mouths when loaded.
MeshData MissileLoad() {
    Model m;
    for (float x : {-0.13f, 0.13f})
        for (float y : {-0.13f, 0.13f}) {
            m.AddAlongZ(Cylinder(8), {x, y, -0.35f}, {0.16f, 0.16f, 0.7f});
            m.AddAlongZ(Cone(8), {x, y, 0.05f}, {0.16f, 0.16f, 0.1f}, Dark);
        }
    return m.Take();
}

MeshData MissilePod() {
    // Four short launch tubes in a frame, set back beside the sight so that they stay out of its view.
    Model m;
    for (float x : {-0.13f, 0.13f})
        for (float y : {-0.13f, 0.13f}) {
            m.AddAlongZ(Cylinder(8), {x, y, -0.4f}, {0.24f, 0.24f, 1.0f});
            m.AddAlongZ(Cylinder(8), {x, y, 0.1f}, {0.18f, 0.18f, 0.03f}, Darker);
        }
    m.Add(Box(), {0, 0, -0.75f}, {0.56f, 0.56f, 0.16f}, Dark);  // frame
    m.Add(Box(), {0, 0, -0.05f}, {0.56f, 0.56f, 0.16f}, Dark);
    return m.Take();
}

// ---- projectiles (metres; the root is the projectile's point, the tip ahead along z) ----

MeshData Tracer() { return LatheAlongZ({{-1.6f, 0.0f}, {-1.0f, 0.03f}, {0.35f, 0.05f}, {0.5f, 0.0f}}, 4); }

MeshData Shell() { return LatheAlongZ({{-1.0f, 0.0f}, {-0.5f, 0.07f}, {0.35f, 0.11f}, {0.6f, 0.0f}}, 6); }

MeshData Missile() {
    Model m;
    m.Add(LatheAlongZ({{-0.8f, 0.1f}, {0.85f, 0.1f}, {1.2f, 0.0f}}, 8), Vector3::zero(), Vector3::one());
    for (int i = 0; i < 4; ++i)
        m.AddTurned(Box(), Quaternion::AngleAxis(45.0f + 90.0f * static_cast<float>(i), Vector3::forward()) *
                               Vector3{0, 0.17f, -0.62f},
                    Quaternion::AngleAxis(45.0f + 90.0f * static_cast<float>(i), Vector3::forward()),
                    {0.02f, 0.16f, 0.3f}, Dark);
    return m.Take();
}

// ---- the bay's props and the developer scenes ----

MeshData Rock() {
    // A faceted lump: the sphere's corners pushed in and out by a fixed pattern, stretched to the unit box.
    MeshData rock = Icosphere(1);
    const auto bump = [](Vector3 p) {
        return 1.0f + 0.22f * std::sin(p.x * 11.0f + 1.3f) * std::cos(p.z * 9.0f - 0.4f) + 0.12f * std::sin(p.y * 13.0f);
    };
    for (Vector3& p : rock.positions) p = p * bump(p.Normalized());
    Vector3 lo = rock.BoundsMin(), hi = rock.BoundsMax();
    for (Vector3& p : rock.positions)
        for (int a = 0; a < 3; ++a) p[a] = (p[a] - lo[a]) / (hi[a] - lo[a]) - 0.5f;
    MeshData flat;
    for (std::size_t i = 0; i + 2 < rock.indices.size(); i += 3)
        AddTriangle(flat, rock.positions[rock.indices[i]], rock.positions[rock.indices[i + 1]],
                    rock.positions[rock.indices[i + 2]]);
    return flat;
}

MeshData Marker() { return Lathe({{0.0f, -0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}}, 4); }

MeshData DevGround() {
    MeshData ground;
    Append(ground, GridPlane(20, 20), {Vector3::zero(), Quaternion::identity(), {Scenes::Dev::GroundSize, 1,
                                                                                  Scenes::Dev::GroundSize}});
    return ground;
}

}  // namespace

std::vector<std::pair<std::string, MeshData>> BuildModels() {
    std::vector<std::pair<std::string, MeshData>> models;
    const auto add = [&models](const char* name, MeshData mesh) { models.emplace_back(name, std::move(mesh)); };
    add("box", Box());
    add("soldier_leg", SoldierLeg());
    add("soldier_torso", SoldierTorso());
    add("soldier_head", SoldierHead());
    add("soldier_arm", SoldierArm());
    add("soldier_rifle", SoldierRifle());
    add("tank_track", TankTrack());
    add("tank_roadwheel", TankRoadWheel());
    add("tank_hull", TankHull());
    add("tank_turret", TankTurret());
    add("tank_barrel", TankBarrel());
    add("truck_chassis", TruckChassis());
    add("truck_cab", TruckCab());
    add("truck_canvas", TruckCanvas());
    add("truck_wheel", Wheel());
    add("troopship_hull", TroopshipHull());
    add("troopship_bridge", TroopshipBridge());
    add("troopship_door", TroopshipDoor());
    add("helicopter_cabin", HelicopterCabin());
    add("helicopter_canopy", Icosphere(1));
    add("helicopter_tail", HelicopterTail());
    add("helicopter_fin", Fin());
    add("helicopter_skids", HelicopterSkids());
    add("rotor_blade", Box());
    add("gun_pod", GunPod());
    add("plane_fuselage", PlaneFuselage());
    add("plane_cockpit", Icosphere(1));
    add("plane_wing", Wing());
    add("plane_wing_swept", PlaneWingSwept());
    add("plane_fin", Fin());
    add("transport_fuselage", TransportFuselage());
    add("transport_wing", Wing());
    add("transport_tail", Fin());
    add("transport_engines", TransportEngines());
    add("propeller_blades", PropellerBlades());
    add("parachute_lines", ParachuteLines());
    add("parachute_canopy", ParachuteCanopy());
    add("parachute_torn", ParachuteTorn());
    add("turret_base", TurretBase());
    add("turret_body", TurretBody());
    add("machine_gun", MachineGun());
    add("cannon", CannonMount());
    add("cannon_barrel", CannonBarrel());
    add("gun_barrels", GunBarrels());
    add("missile_load", MissileLoad());
    add("missile_pod", MissilePod());
    add("tracer", Tracer());
    add("shell", Shell());
    add("missile", Missile());
    add("rock", Rock());
    add("marker", Marker());
    add("plane", DevGround());
    return models;
}

}  // namespace Quellfort::Content
