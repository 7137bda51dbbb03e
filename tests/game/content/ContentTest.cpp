// The game's content: every mesh, material, particle effect and sprite the real scene and templates name is
// registered (so nothing draws as the magenta stand-in), the primitives are closed and face outward, the
// terrain drawn is the terrain collided with, and registering again changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderResources.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/content/Content.h"
#include "game/content/Painter.h"
#include "game/content/Primitives.h"
#include "game/content/Sprites.h"
#include "game/enemies/Explosion.h"
#include "game/player/BulletHitEffectFactory.h"
#include "game/player/PlayerBuffControl.h"
#include "game/scenes/dev/DevScenes.h"
#include "game/scenes/enemies/AirDropTemplates.h"
#include "game/scenes/enemies/AirEnemyTemplates.h"
#include "game/scenes/enemies/EnemyTemplates.h"
#include "game/scenes/hud/HudTemplates.h"
#include "game/scenes/player/PlayerTemplates.h"
#include "game/ui/DialogTemplates.h"
#include "game/ui/hud/BuffContainerView.h"
#include "game/ui/hud/Compass.h"
#include "game/ui/hud/DamageNumberContainerView.h"
#include "game/ui/hud/Minimap.h"
#include "tests/game/driver/BattleWorld.h"

namespace Quellfort::Testing {
namespace {

using Engine::MeshData;
using Engine::Vector3;

// Checks the registered content in two ways: against a loaded battle, and shape by shape without a
// scene. For the first, RegisterContent fills the global registries before stage 1 is loaded, and
// the tests look up there the names that the scene's components carry. Objects that come up only
// during a battle are built beforehand under an inactive parent, so one walk covers them too. For
// the second, triangle meshes are tested for winding, normals and closed edges, and painted pixels
// against their distance functions. The registries are global, so the test that clears one fills
// it again.
class Content : public BattleWorld {
protected:
    void SetUp() override {
        Quellfort::Content::RegisterContent();
        Load(StageCategory::Basic, 1);
    }

    // Builds a template under an inactive parent: its objects exist with every component, but none runs.
    void Probe(const Engine::Template& t) {
        // The parent is made on the first call and shared by all later probes. It is switched off
        // before anything is put under it, so no probed component gets a moment in which it is
        // active.
        if (!_probe) {
            _probe = &world->Create("ContentProbe");
            _probe->SetActive(false);
        }
        Engine::Instantiate(t, &_probe->transform());
    }
    template <typename T>
    void Probe(const Engine::TemplateOf<T>& t) {
        // A typed template carries the plain one in its base, which is all that is needed to build
        // it.
        Probe(t.base);
    }

    // Every template the battle creates while it runs, besides what the scene holds from the start.
    void ProbeEveryTemplate() {
        Probe(Scenes::EnemySoldierTemplate());
        Probe(Scenes::EnemyTankTemplate());
        Probe(Scenes::EnemyTruckTemplate());
        Probe(Scenes::SoldierTroopshipTemplate());
        Probe(Scenes::TankTroopshipTemplate());
        Probe(Scenes::TruckTroopshipTemplate());
        Probe(Scenes::EnemyHelicopterTemplate());
        Probe(Scenes::EnemyPlaneTemplate());
        Probe(Scenes::EnemyTransportPlaneTemplate());
        Probe(Scenes::EnemyAirDropSoldierTemplate());
        Probe(Scenes::PlayerGunBulletTemplate());
        Probe(Scenes::PlayerCannonBulletTemplate());
        Probe(Scenes::EnemyGunBulletTemplate());
        Probe(Scenes::EnemyTankBulletTemplate());
        Probe(Scenes::AntiaircraftMissileTemplate());
        for (const Engine::Template& effect :
             {Scenes::MetalHitEffectTemplate(), Scenes::BulletHitMetalEffectTemplate(), Scenes::SandHitEffectTemplate(),
              Scenes::FleshHitEffectTemplate(), Scenes::WaterSplashEffectTemplate(), Scenes::RockHitEffectTemplate(),
              Scenes::SmallExplosionEffectTemplate(), Scenes::BigExplosionEffectTemplate()})
            Probe(effect);
        Probe(Scenes::GameOverDialogTemplate());
        Probe(Scenes::GameOverWaitingDialogTemplate());
        Probe(Scenes::GameSettingDialogTemplate());
        Probe(MessageBoxTemplate());
        Probe(PromptTemplate());
        // The HUD's elements that come and go with enemies, hits and buffs.
        for (auto* compass : world->runtime().FindObjectsOfType<Compass>(true)) {
            // The prefabs come from the fields of the scene's own components, so what is checked
            // is what this HUD would really create.
            Probe(compass->directionCompassElementPrefab);
            Probe(compass->enemyCompassElementPrefab);
        }
        for (auto* map : world->runtime().FindObjectsOfType<Minimap>(true)) Probe(map->enemyMinimapElementPrefab);
        for (auto* numbers : world->runtime().FindObjectsOfType<DamageNumberContainerView>(true))
            Probe(numbers->damageNumberPrefab);
        for (auto* buffs : world->runtime().FindObjectsOfType<BuffContainerView>(true)) Probe(buffs->buffItemViewPrefab);
    }

    // Null until the first Probe of a test.
    Engine::GameObject* _probe = nullptr;
};

TEST_F(Content, EveryNameTheSceneAndTheTemplatesDrawWithIsRegistered) {
    // Has to come first, since the walks below see only objects that already exist.
    ProbeEveryTemplate();
    const auto& resources = Engine::RenderResources::Global();
    // Missing names are gathered instead of asserted one by one, so a failing run lists all of
    // them, each once.
    std::set<std::string> missing;
    int meshes = 0, effects = 0, sprites = 0;
    // The argument true takes in inactive objects. Without it every probe would be left out, as
    // they all hang under an inactive parent.
    for (auto* r : world->runtime().FindObjectsOfType<Engine::MeshRenderer>(true)) {
        ++meshes;
        if (!resources.meshes.Find(r->mesh)) missing.insert("mesh " + r->mesh);
        if (!resources.materials.Find(r->material)) missing.insert("material " + r->material);
    }
    // This name is held in a field and not by a renderer, so the walk above cannot have met it.
    for (auto* e : world->runtime().FindObjectsOfType<Explosion>(true))
        if (!resources.materials.Find(e->deadMaterial)) missing.insert("material " + e->deadMaterial);
    for (auto* p : world->runtime().FindObjectsOfType<Engine::ParticleSystem>(true)) {
        ++effects;
        // Starts with the effect set now. With a SurfaceImpact beside it the list grows to five
        // names, of which the battle may later use any one.
        std::vector<std::string> names{p->effect};
        // An impact turns into the look of the ground it hit: every look it may pick.
        if (auto* surface = p->gameObject().GetComponent<SurfaceImpact>())
            names.insert(names.end(), {surface->water, surface->sand, surface->earth, surface->rock});
        for (const std::string& name : names) {
            const Engine::ParticleLook* look = resources.particleLooks.Find(name);
            if (!look) {
                missing.insert("effect " + name);
                continue;
            }
            // The look itself goes first, so its own sprite is checked along with those of its
            // layers. Layers are followed one step down only: if a layer names layers of its own,
            // they are not looked at here.
            std::vector<std::string> parts{name};
            parts.insert(parts.end(), look->layers.begin(), look->layers.end());
            for (const std::string& part : parts) {
                const Engine::ParticleLook* layer = resources.particleLooks.Find(part);
                if (!layer)
                    missing.insert("layer " + part + " of effect " + name);
                else if (!layer->sprite.empty() && !Engine::SpriteAtlas::Global().Has(layer->sprite))
                    missing.insert("sprite " + layer->sprite + " of effect " + part);
            }
        }
    }
    for (auto* image : world->runtime().FindObjectsOfType<Engine::Image>(true))
        if (!image->sprite.empty()) {
            // Only images that name a sprite are counted; one without a name needs no entry in the
            // atlas.
            ++sprites;
            if (!Engine::SpriteAtlas::Global().Has(image->sprite)) missing.insert("sprite " + image->sprite);
        }
    // The shield's icon is named in the configuration and not by an Image, so it needs a lookup of
    // its own.
    for (auto* buffs : world->runtime().FindObjectsOfType<BuffConfig>(true))
        if (!Engine::SpriteAtlas::Global().Has(buffs->shieldIconSprite)) missing.insert("sprite " + buffs->shieldIconSprite);
    // The walk saw the real thing: the units' parts, their effects and the HUD's sprites.
    EXPECT_GT(meshes, 60);
    // Lower bounds and not exact counts: they fail when a walk finds too little to prove anything,
    // yet let content be added freely.
    EXPECT_GT(effects, 20);
    EXPECT_GT(sprites, 10);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(Content, TheTerrainDrawnIsTheTerrainCollidedWith) {
    const auto& meshes = Engine::RenderResources::Global().meshes;
    int pieces = 0;
    for (auto* collider : world->runtime().FindObjectsOfType<Engine::MeshCollider>()) {
        auto* renderer = collider->gameObject().GetComponent<Engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << collider->gameObject().name();
        SCOPED_TRACE(renderer->mesh);
        const MeshData* drawn = meshes.Find(renderer->mesh);
        ASSERT_NE(drawn, nullptr);
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        // The collider gives world positions, while the drawn ones are taken below just as the
        // mesh stores them. The two can agree only for pieces whose mesh is already laid out in
        // world coordinates.
        collider->CollectWorldTriangles(vertices, indices);
        ASSERT_EQ(drawn->indices.size(), indices.size());
        // Corners are compared through each side's own index list, so the two may share vertices
        // differently as long as the triangles and their order are the same.
        for (std::size_t i = 0; i < indices.size(); ++i)
            ASSERT_EQ(drawn->positions[drawn->indices[i]], vertices[static_cast<std::size_t>(indices[i])]) << i;
        ASSERT_EQ(drawn->normals.size(), drawn->positions.size());
        for (const Vector3& n : drawn->normals) ASSERT_GT(n.y, 0.0f);  // height-field normals face the sky
        ++pieces;
    }
    EXPECT_EQ(pieces, 3);  // beach, hills, seabed
}

TEST_F(Content, TheSeaIsFinestWhereThePlayerLooksAndRunsOnToTheHorizon) {
    const Engine::Transform& sea = *game().sea;
    const auto* renderer = sea.gameObject().GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const MeshData* mesh = Engine::RenderResources::Global().meshes.Find(renderer->mesh);
    ASSERT_NE(mesh, nullptr);
    // The grid's lines along x and z, in world metres.
    std::set<float> xs, zs;
    for (const Vector3& p : mesh->positions) {
        // Applies position and scale but no rotation, which is right only while neither the sea
        // nor a parent of it is turned.
        const Vector3 world = sea.position() + Vector3::Scale(p, sea.lossyScale());
        // The sets sort the coordinates and merge equal ones, which leaves one entry for each grid
        // line.
        xs.insert(world.x);
        zs.insert(world.z);
    }
    // Gives the width of the grid cell that holds a coordinate: the first line above it less the
    // line before that one. With lines at -3, 0 and 3, asking at 0 finds 3 and then 0, so the
    // answer is 3. The coordinate must lie at or after the first line and before the last, or an
    // iterator leaves the set.
    const auto spacingAt = [](const std::set<float>& lines, float at) {
        auto above = lines.upper_bound(at);
        return *above - *std::prev(above);
    };
    EXPECT_LT(spacingAt(xs, 0), 4.0f);     // the beach's waterline straight ahead
    EXPECT_LT(spacingAt(zs, 70), 4.0f);
    EXPECT_GT(spacingAt(xs, 600), 8.0f);   // far out, coarse
    EXPECT_GT(spacingAt(zs, 550), 8.0f);
    EXPECT_GT(*zs.rbegin(), 2000.0f);      // well beyond the sea's extent, where the fog has closed in
    // The mesh must reach at least as far as the fog's end, or its far edge could be seen.
    EXPECT_GE(*zs.rbegin(), Quellfort::Content::BayLighting().fogEnd);
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
        const Vector3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                      c = mesh->positions[mesh->indices[i + 2]];
        // A positive y means that the triangle faces up. For instance a = (0,0,0), b = (0,0,1), c
        // = (1,0,0) gives y = 1 x 1 = 1, and swapping b and c gives -1.
        ASSERT_GT(Vector3::Cross(b - a, c - a).y, 0) << "triangle " << i / 3;
    }
}

TEST_F(Content, RegisteringAgainChangesNothingAndRefillsClearedRegistries) {
    auto& resources = Engine::RenderResources::Global();
    const int meshes = resources.meshes.Count(), materials = resources.materials.Count();
    const int sea = resources.meshes.IdOf("sea_plane");
    const std::uint32_t version = resources.meshes.Version(sea);
    const std::uint64_t atlasVersion = Engine::SpriteAtlas::Global().version();
    // Counts alone would miss an entry that is replaced in place, as the number stays the same.
    // The versions taken before the call are there to show that.
    Quellfort::Content::RegisterContent();
    EXPECT_EQ(resources.meshes.Count(), meshes);
    EXPECT_EQ(resources.materials.Count(), materials);
    EXPECT_EQ(resources.meshes.Version(sea), version);  // nothing to upload again
    EXPECT_EQ(Engine::SpriteAtlas::Global().version(), atlasVersion);

    // Only the materials are emptied. RegisterContent therefore has to go by what the registry
    // holds: a mere note that it has run before would leave them missing.
    resources.materials.Clear();
    Quellfort::Content::RegisterContent();
    EXPECT_EQ(resources.materials.Count(), materials);
    EXPECT_NE(resources.materials.Find("burnt"), nullptr);
}

TEST_F(Content, TheBayLightingSitsAtTheBaysSeaLevelWithTheSunAboveTheHorizon) {
    const Engine::Lighting light = Quellfort::Content::BayLighting();
    EXPECT_FLOAT_EQ(light.seaLevel, Scenes::BayLayout::SeaLevel);
    // The direction is the way the light travels, so y is minus the sine of the sun's height above
    // the horizon. The two bounds are about -0.342 and -0.940; a sun at 45 degrees gives -0.707
    // and passes.
    const Vector3 sun = light.sunDirection.Normalized();
    // Down through the air, at least 20 degrees above the horizon but not overhead, so slopes shade apart.
    EXPECT_LT(sun.y, -std::sin(20.0f * 3.14159265f / 180));
    EXPECT_GT(sun.y, -std::sin(70.0f * 3.14159265f / 180));
}

// ---- primitives ----

using Key = std::array<long, 3>;
// Turns a position into whole steps of 0.0001, so corners that differ only by rounding become one
// map key: 0.5 and 0.50003 both give 5000. Vertices are matched by place and not by index, because
// faces with normals of their own do not share them.
Key KeyOf(Vector3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

// Checks a closed convex shape: each triangle faces away from the centre with matching vertex normals, every
// edge is met once in each direction (closed and consistently wound), and it fills the unit box.
void ExpectClosedOutwardUnitShape(const MeshData& mesh, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    Vector3 centre = Vector3::zero();  // the mean of the corners lies inside a convex shape
    for (const Vector3& p : mesh.positions) centre += p / static_cast<float>(mesh.positions.size());
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vector3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                      c = mesh.positions[mesh.indices[i + 2]];
        // Its length is twice the triangle's area. A collapsed triangle gives zero and fails the
        // strict comparison below as well, so a shape that runs to a point must not emit any
        // there.
        const Vector3 n = Vector3::Cross(b - a, c - a);
        ASSERT_GT(Vector3::Dot(n, (a + b + c) / 3 - centre), 0) << "triangle " << i / 3 << " faces inward";
        // Asks for flat shading: 0.99 allows unit normals about 8 degrees off the face. Smoothed
        // normals on an eight-sided cylinder would lie 22.5 degrees off, a product of 0.924, and
        // fail.
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(Vector3::Dot(mesh.normals[mesh.indices[i + k]], n.Normalized()), 0.99f) << "triangle " << i / 3;
        // Edges are stored with their direction. Neighbours wound the same way run along their
        // common edge in opposite directions, so a box of 12 triangles gives 36 entries: 18 edges,
        // each present both ways.
        ++edges[{KeyOf(a), KeyOf(b)}];
        ++edges[{KeyOf(b), KeyOf(c)}];
        ++edges[{KeyOf(c), KeyOf(a)}];
    }
    for (const auto& [edge, count] : edges) {
        // A count of two means that a neighbour is wound the wrong way round or that a triangle is
        // there twice. A missing reverse entry means that no neighbour closes the edge.
        ASSERT_EQ(count, 1) << "an edge is used twice the same way";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "an open edge";
    }
    EXPECT_NEAR((mesh.BoundsMin() - Vector3{-0.5f, -0.5f, -0.5f}).Magnitude(), 0, 1e-3f);
    EXPECT_NEAR((mesh.BoundsMax() - Vector3{0.5f, 0.5f, 0.5f}).Magnitude(), 0, 1e-3f);
}

TEST(ContentPrimitives, ClosedShapesFaceOutwardAndFillTheUnitBox) {
    using namespace Quellfort::Content;
    // Each shape has to be convex, since the outward check measures from the mean of the corners.
    // The prism's outline keeps to this by turning the same way at all five points.
    const std::vector<std::pair<std::string, MeshData>> shapes = {
        {"box", Box()},
        {"wedge", Wedge()},
        {"prism", Prism({{-0.5f, 0}, {-0.2f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.3f}, {0, 0.5f}})},
        {"cylinder", Cylinder(8)},
        {"cone", Cone(7)},
        {"dome", Dome(9, 3)},
        {"lathe", Lathe({{0.0f, -0.5f}, {0.5f, -0.2f}, {0.3f, 0.5f}}, 6)},
        {"icosphere 1", Icosphere(1)},
        {"icosphere 2", Icosphere(2)},
    };
    for (const auto& [name, mesh] : shapes) {
        // Lathes and spheres only reach ±0.5 where a corner lies on an axis; the rest is checked as it is.
        MeshData shape = mesh;
        // Each axis is stretched from its own bounds to the range -0.5 to 0.5: with bounds -0.45
        // and 0.5, the corner at -0.45 moves to -0.5 and 0.5 stays. The normals are not adjusted,
        // so the stretch must be slight for them to pass. A shape with no extent along an axis
        // would divide by zero.
        const Vector3 lo = shape.BoundsMin(), hi = shape.BoundsMax();
        for (Vector3& p : shape.positions)
            for (int a = 0; a < 3; ++a) p[a] = (p[a] - lo[a]) / (hi[a] - lo[a]) - 0.5f;
        // Measured on the original bounds, because the stretched copy fills the unit box whatever
        // size the shape had.
        EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-4f) << name;
        EXPECT_LE(hi.x - lo.x, 1.0f + 1e-4f) << name;
        ExpectClosedOutwardUnitShape(shape, name);
    }
}

TEST(ContentPrimitives, PlacedPartsKeepFacingOutwardEvenMirrored) {
    using namespace Quellfort::Content;
    // A scale whose factors multiply to a negative number mirrors the shape and turns its winding
    // round, unless Append reverses the triangles. The second scale gives -1 and the third 2 x 0.5
    // x -3 = -3. The third is also uneven, so normals scaled like the positions would no longer
    // stand square to the slanted faces.
    for (Vector3 scale : {Vector3{1, 1, 1}, Vector3{-1, 1, 1}, Vector3{2, 0.5f, -3}}) {
        MeshData placed;
        Append(placed, Cylinder(6), {{3, -1, 2}, Engine::Quaternion::Euler(30, 45, 10), scale}, {0.5f, 0.5f, 0.5f, 1});
        // Moved back to the origin and squeezed into the unit box, it is the closed shape it was.
        const Vector3 lo = placed.BoundsMin(), hi = placed.BoundsMax();
        // With the middle of the bounds at the origin, a triangle's own centre points outward from
        // the shape, so the check below needs no separate centre.
        for (Vector3& p : placed.positions) p = p - (lo + hi) / 2;
        for (std::size_t i = 0; i < placed.indices.size(); i += 3) {
            const Vector3 a = placed.positions[placed.indices[i]], b = placed.positions[placed.indices[i + 1]],
                          c = placed.positions[placed.indices[i + 2]];
            const Vector3 n = Vector3::Cross(b - a, c - a);
            ASSERT_GT(Vector3::Dot(n, (a + b + c) / 3), 0) << "scale " << scale.x << " triangle " << i / 3;
            ASSERT_GT(Vector3::Dot(placed.normals[placed.indices[i]], n.Normalized()), 0.99f);
        }
        EXPECT_EQ(placed.colors.front(), (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
    }
}

TEST(ContentPrimitives, TheGridPlaneIsAnOpenSquareOfSharedVerticesFacingUp) {
    // Four by three cells need 5 x 4 = 20 shared corners, and two triangles for each cell make 4 x
    // 3 x 6 = 72 indices.
    const MeshData grid = Quellfort::Content::GridPlane(4, 3);
    EXPECT_EQ(grid.positions.size(), 5u * 4u);
    EXPECT_EQ(grid.indices.size(), 4u * 3u * 6u);
    for (std::size_t i = 0; i < grid.indices.size(); i += 3) {
        const Vector3 a = grid.positions[grid.indices[i]], b = grid.positions[grid.indices[i + 1]],
                      c = grid.positions[grid.indices[i + 2]];
        ASSERT_GT(Vector3::Cross(b - a, c - a).y, 0);
    }
    EXPECT_EQ(grid.BoundsMin(), (Vector3{-0.5f, 0, -0.5f}));
    EXPECT_EQ(grid.BoundsMax(), (Vector3{0.5f, 0, 0.5f}));
}

// ---- sprites ----

TEST(ContentSprites, FilledShapesCoverExactlyThePixelsTheirDistancesSay) {
    using namespace Quellfort::Content;
    // Skipping and filling whole blocks must give the very pixels a pixel-by-pixel fill gives.
    const std::vector<Painter::Distance> shapes = {
        Shapes::Circle({40, 30}, 21.3f), Shapes::Ring({20, 50}, 14, 3),
        Shapes::Polygon({{3, 3}, {70, 10}, {30, 60}}), Shapes::Arc({40, 40}, 25, 5, 30, 300)};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Each shape gets a new painter, so the alpha read back comes from one fill alone.
        Painter painter(80, 64);
        painter.Fill(Engine::Color::white(), shapes[i]);
        for (int y = 0; y < painter.height(); ++y)
            for (int x = 0; x < painter.width(); ++x) {
                // The distance is taken at the pixel's centre and is negative inside the shape.
                // Coverage is 0.5 - d held between 0 and 1: d = 0 on the outline gives 0.5, d =
                // -0.2 gives 0.7, and half a pixel or more to either side gives 1 or 0.
                const float d = shapes[i]({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                ASSERT_NEAR(painter.At(x, y).a, std::clamp(0.5f - d, 0.0f, 1.0f), 1e-5f) << i << " at " << x << "," << y;
            }
    }
}

TEST(ContentSprites, EverySpriteHasItsPixelsWithInkAndClearRoom) {
    for (const auto& sprite : Quellfort::Content::BuildSprites()) {
        SCOPED_TRACE(sprite.name);
        // Four bytes for each pixel; the walk below relies on it to land on the alpha values.
        ASSERT_EQ(sprite.rgba.size(), static_cast<std::size_t>(sprite.width * sprite.height * 4));
        int ink = 0, clear = 0;
        // Alpha is every fourth byte, from index 3 on. Values from 8 to 24 count neither as ink
        // nor as clear, so a faint edge cannot stand in for either.
        for (std::size_t i = 3; i < sprite.rgba.size(); i += 4) {
            ink += sprite.rgba[i] > 24;
            clear += sprite.rgba[i] < 8;
        }
        EXPECT_GT(ink, 0);
        EXPECT_GT(clear, 0);  // shapes, not plain rectangles: an image without a sprite would do for those
    }
}

}  // namespace
}  // namespace Quellfort::Testing
