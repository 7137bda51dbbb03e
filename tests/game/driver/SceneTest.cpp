// The battle scene's bay: where the position, the shore and the sea are, that landed units can walk from the
// shore to the position, that the mountains hide the land sides while the sea lies open, and the key bindings.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/input/InputService.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/GameConfig.h"
#include "game/enemies/AirDropAreaTool.h"
#include "game/enemies/LandingArea.h"
#include "game/scenes/BayTerrain.h"
#include "tests/game/driver/BattleWorld.h"

namespace Quellfort::Testing {
namespace {

// Converts between degrees and radians. Bearings here are in degrees, 0 along +z (north) and
// positive towards +x, so 90 is +x.
constexpr float Pi = 3.14159265358979f;

// Gives each test its own freshly loaded first stage with the battle already in the Playing state.
// If Load fails an assertion in SetUp, GoogleTest skips the test body, so the tests can use the
// player, sea and services without checking them again.
class BattleScene : public BattleWorld {
protected:
    void SetUp() override { Load(StageCategory::Basic, 1); }
    // World position of the i-th child of the landing area; i must be below LandingPointCount().
    Engine::Vector3 LandingPoint(int i) {
        LandingArea* area = world->runtime().FindObjectOfType<LandingArea>();
        return area->transform().GetChild(i).position();
    }
    int LandingPointCount() {
        return world->runtime().FindObjectOfType<LandingArea>()->transform().childCount();
    }
};

TEST_F(BattleScene, ThePositionStandsAtTheOriginFacingNorthFifteenMetresAboveTheSea) {
    EXPECT_EQ(player().transform().position(), Engine::Vector3::zero());
    EXPECT_NEAR(Engine::Vector3::Angle(player().transform().forward(), Engine::Vector3::forward()), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(play().SeaLevel, Scenes::BayLayout::SeaLevel);
    EXPECT_FLOAT_EQ(game().sea->position().y, -15.0f);
    // The sea surface reaches at least 450 m out.
    const Engine::Transform& sea = *game().sea;
    // The z scale is taken as the full depth of the surface, so the centre plus half of it is the
    // far edge to the north.
    EXPECT_GE(sea.position().z + sea.lossyScale().z / 2, 450.0f);
}

TEST_F(BattleScene, TheShoreLiesSixtyToNinetyMetresOutAcrossTheViewAndUnitsCanWalkFromItToThePosition) {
    const auto& nav = world->runtime().GetService<Engine::NavigationService>()->navMesh();
    ASSERT_GE(LandingPointCount(), 2);
    // Starting at the opposite ends of atan2's range lets the first landing point replace both
    // values.
    float minBearing = 180, maxBearing = -180;
    for (int i = 0; i < LandingPointCount(); ++i) {
        SCOPED_TRACE(i);
        const Engine::Vector3 p = LandingPoint(i);
        const float distance = std::hypot(p.x, p.z);
        EXPECT_GE(distance, 60.0f);
        EXPECT_LE(distance, 90.0f);
        // x comes before z because the angle is measured from +z: a point at (60, 60) has bearing
        // 45, one at (-60, 60) has -45.
        const float bearing = std::atan2(p.x, p.z) * 180 / Pi;
        minBearing = std::min(minBearing, bearing);
        maxBearing = std::max(maxBearing, bearing);
        EXPECT_GT(p.y, play().SeaLevel);  // on land, just above the water
        EXPECT_LT(p.y, play().SeaLevel + 2);
        ASSERT_TRUE(nav.SamplePosition(p, 2.0f).has_value());
        // A unit that landed here can walk up the beach to 20 m in front of the position.
        const Engine::Vector3 target{p.x * 20 / distance, 0, p.z * 20 / distance};
        // The target is the landing point pulled in along its own bearing, so (0, 80) becomes (0,
        // 20). Its y of 0 is only a filler; the terrain height replaces it here so that the path
        // ends on the ground.
        EXPECT_EQ(nav.FindPath(p, {target.x, Scenes::BayTerrain::Height(target.x, target.z), target.z}).status,
                  Engine::NavPathStatus::Complete);
    }
    // Together the two limits demand a landing front at least 110 degrees wide that reaches well
    // to both sides of north.
    EXPECT_LE(minBearing, -55.0f);
    EXPECT_GE(maxBearing, 55.0f);
}

TEST_F(BattleScene, ParatroopersOfTheAirDropSectorComeDownOnTheWalkableBeach) {
    const auto& nav = world->runtime().GetService<Engine::NavigationService>()->navMesh();
    const AirDropAreaTool& tool = *world->runtime().FindObjectOfType<AirDropAreaTool>();
    // The drop positions are random, so many are drawn; the trace prints the coordinates of one
    // that fails.
    for (int i = 0; i < 60; ++i) {
        const Engine::Vector3 drop = tool.GetRandomAreaPosition();
        SCOPED_TRACE(testing::Message() << drop.x << " " << drop.z);
        // The ray runs from 150 m above the drop point to 150 m below it, so the ground is found
        // whatever y the tool returns within that span. It tests all layers, so that landing on
        // anything other than ground shows up in the layer check.
        auto hit = Engine::Physics::Raycast(drop + Engine::Vector3{0, 150, 0}, Engine::Vector3::down(), 300,
                                            Engine::Layers::All);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->layer(), GameConfig::LAYER_GROUND());
        EXPECT_TRUE(nav.SamplePosition(hit->point, 2.0f).has_value());
    }
}

TEST_F(BattleScene, TheWholeShoreCanBeSeenFromThePositionExceptBehindTheCover) {
    const Engine::Vector3 eye = player().GetCameraPosition();
    const Engine::LayerMask ground = Engine::Layers::MaskOf(GameConfig::LAYER_GROUND());
    const Engine::LayerMask cover = Engine::Layers::MaskOf(GameConfig::LAYER_DEFAULT());
    int hidden = 0;
    for (int i = 0; i < LandingPointCount(); ++i) {
        SCOPED_TRACE(i);
        // Aims 0.8 m above the landing point. The rays below stop 0.5 m short of it, so that the
        // surface right at the target does not count as an obstacle.
        const Engine::Vector3 d = LandingPoint(i) + Engine::Vector3{0, 0.8f, 0} - eye;
        EXPECT_FALSE(Engine::Physics::Raycast(eye, d.Normalized(), d.Magnitude() - 0.5f, ground).has_value());
        // Cover is counted apart from the ground: terrain may not hide a single landing point,
        // while cover may hide one.
        if (Engine::Physics::Raycast(eye, d.Normalized(), d.Magnitude() - 0.5f, cover)) ++hidden;
    }
    EXPECT_LE(hidden, 1);
}

TEST_F(BattleScene, EveryPlaceWhereGroundUnitsStopCanBeHitAboveTheKnees) {
    const Engine::Vector3 eye = player().GetCameraPosition();
    // Whatever an aimed shot can hit, minus the enemy layer: the stage has already spawned
    // enemies, and one standing in the line must not count as blocking scenery.
    const Engine::LayerMask scenery = GameConfig::MASK_AIM() & ~Engine::Layers::MaskOf(GameConfig::LAYER_ENAMY());
    int blocked = 0, sampled = 0;
    // The stopping rings of soldiers, tanks and trucks lie 20 to 55 m out.
    for (float bearing = -90; bearing <= 90; bearing += 2)
        for (float r = 20; r <= 55; r += 1) {
            const float rad = bearing * Pi / 180;
            const float x = r * std::sin(rad), z = r * std::cos(rad);
            // Points on the hills are left out and not counted as sampled.
            if (Scenes::BayTerrain::IsHill(x, z)) continue;
            ++sampled;
            // 1.3 m above the ground stands for the part of a unit that must be exposed.
            const Engine::Vector3 chest{x, Scenes::BayTerrain::Height(x, z) + 1.3f, z};
            const Engine::Vector3 d = chest - eye;
            if (Engine::Physics::Raycast(eye, d.Normalized(), d.Magnitude() - 0.3f, scenery)) {
                ++blocked;
                ADD_FAILURE() << "hidden at bearing " << bearing << ", " << r << " m";
            }
        }
    // The sweep has 91 bearings times 36 distances, 3276 points. This keeps the test from passing
    // emptily if IsHill were to claim nearly all of them.
    EXPECT_GT(sampled, 1000);
    EXPECT_EQ(blocked, 0);
}

// Needs no scene: the heights come from static terrain functions, so this is a plain TEST without
// the battle world.
TEST(BayTerrain, TheSeaIsDeepOffTheBeachAndBeyondTheHeadlands) {
    // The seabed lies well under the surface off the beach and far out all round (only near a coastline does
    // it come up to the waterline), so wrecks sink and nothing comes to rest at the surface out at sea.
    const auto depth = [](float bearing, float r) {
        const float rad = bearing * Pi / 180;
        // Positive under water: with the sea at -15, a seabed height of -22 gives a depth of 7.
        return Scenes::BayLayout::SeaLevel - Scenes::BayTerrain::Height(r * std::sin(rad), r * std::cos(rad));
    };
    for (float bearing = -45; bearing <= 45; bearing += 5)
        for (float r = 120; r <= 340; r += 20) EXPECT_GT(depth(bearing, r), 5.0f) << bearing << " " << r;
    for (float bearing = -180; bearing < 180; bearing += 10) EXPECT_GT(depth(bearing, 300), 5.0f) << bearing;
}

TEST(BayTerrain, EveryMeshVertexLiesOnTheSurfaceBitForBit) {
    // The meshes are built from a grid worked out in mirror pairs; each of its points must be the surface
    // height at that point exactly, on both sides of the north-south line.
    const Scenes::BayTerrain::Meshes meshes = Scenes::BayTerrain::BuildMeshes();
    int checked = 0, differ = 0;
    for (const Scenes::BayTerrain::Mesh* mesh : {&meshes.ground, &meshes.hills, &meshes.seabed})
        for (const Engine::Vector3& v : mesh->vertices) {
            ++checked;
            const float height = Scenes::BayTerrain::Height(v.x, v.z);
            // Comparing bits rather than values also catches 0.0 against -0.0, which == would
            // treat as equal.
            if (std::bit_cast<std::uint32_t>(v.y) == std::bit_cast<std::uint32_t>(height)) continue;
            // Every mismatch is counted, but only the first five are printed, so a wholly wrong
            // mesh does not flood the log.
            if (++differ <= 5) ADD_FAILURE() << "(" << v.x << ", " << v.z << "): " << v.y << " against " << height;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(checked, 161 * 166) << "every grid point, some shared by two meshes";
}

// Works from both ends: the triangles are sorted into grid cells by their centres, then each
// cell's mesh is worked out again from the terrain heights and compared with what was found.
TEST(BayTerrain, EveryCellLiesInTheMeshItsSurfaceBelongsTo) {
    // Under the sea: the seabed; above it: the hills where IsHill says so at the cell's centre, else the beach.
    using Scenes::BayTerrain;
    const BayTerrain::Meshes meshes = BayTerrain::BuildMeshes();
    const int columns = static_cast<int>((BayTerrain::MaxX - BayTerrain::MinX) / BayTerrain::CellSize);
    const int rows = static_cast<int>((BayTerrain::MaxZ - BayTerrain::MinZ) / BayTerrain::CellSize);
    // One entry per cell, row by row. -1 marks a cell that no triangle has claimed, and it matches
    // none of the expected values, so a hole in the terrain is reported too.
    std::vector<int> meshOf(static_cast<std::size_t>(columns * rows), -1), triangles(meshOf.size(), 0);
    const BayTerrain::Mesh* all[] = {&meshes.ground, &meshes.hills, &meshes.seabed};
    // m numbers the meshes in the order of the array: 0 ground, 1 hills, 2 seabed. The expected
    // value below uses the same numbers.
    for (int m = 0; m < 3; ++m)
        for (std::size_t t = 0; t + 2 < all[m]->indices.size(); t += 3) {
            Engine::Vector3 centre;
            for (std::size_t k = 0; k < 3; ++k) centre += all[m]->vertices[static_cast<std::size_t>(all[m]->indices[t + k])];
            // The centre lies strictly inside the triangle's cell, while its corners lie on
            // borders shared with neighbours. In a cell from 0 to 1, corners at x = 0, 1 and 1
            // give 2/3, which floors to the right column.
            centre = centre / 3;
            const int i = static_cast<int>(std::floor((centre.x - BayTerrain::MinX) / BayTerrain::CellSize));
            const int j = static_cast<int>(std::floor((centre.z - BayTerrain::MinZ) / BayTerrain::CellSize));
            const std::size_t cell = static_cast<std::size_t>(j * columns + i);
            if (meshOf[cell] != -1 && meshOf[cell] != m) ADD_FAILURE() << "cell " << i << ", " << j << " split";
            meshOf[cell] = m;
            ++triangles[cell];
        }
    int wrong = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const auto corner = [](int ci, int cj) {
                return BayTerrain::Height(BayTerrain::MinX + static_cast<float>(ci) * BayTerrain::CellSize,
                                          BayTerrain::MinZ + static_cast<float>(cj) * BayTerrain::CellSize);
            };
            // The highest corner decides, so a cell belongs to the seabed only when all four
            // corners are at or below sea level. With the sea at -15, corners of -17, -16, -16 and
            // -14 make it a land cell.
            const float highest = std::max({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
            const float cx = BayTerrain::MinX + (static_cast<float>(i) + 0.5f) * BayTerrain::CellSize;
            const float cz = BayTerrain::MinZ + (static_cast<float>(j) + 0.5f) * BayTerrain::CellSize;
            // The sea test comes first, so IsHill has no say for a cell that is wholly under
            // water.
            const int expected = highest <= Scenes::BayLayout::SeaLevel ? 2 : BayTerrain::IsHill(cx, cz) ? 1 : 0;
            const std::size_t cell = static_cast<std::size_t>(j * columns + i);
            // A cell must also hold exactly two triangles, which catches missing and doubled ones.
            // ++wrong sits behind the &&, so it runs only for a bad cell.
            if ((meshOf[cell] != expected || triangles[cell] != 2) && ++wrong <= 5)
                ADD_FAILURE() << "cell " << i << ", " << j << ": mesh " << meshOf[cell] << " against " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(BattleScene, MountainsHideTheLandSidesWhileTheSeaLiesOpen) {
    const Engine::Vector3 eye = player().GetCameraPosition();
    // The height is a world y, not a height above the local ground: from(90, 250, 15) is about
    // (250, 15, 0).
    const auto from = [](float bearing, float distance, float height) {
        const float rad = bearing * Pi / 180;
        return Engine::Vector3{distance * std::sin(rad), height, distance * std::cos(rad)};
    };
    // Aircraft come in 200 to 300 m out and 10 to 20 m above the position.
    for (float bearing : {90.0f, 120.0f, 180.0f, 240.0f, 270.0f}) {
        SCOPED_TRACE(bearing);
        EXPECT_TRUE(GamePlayService::HasMountingBetween(from(bearing, 250, 15), eye));
    }
    // The open side needs its own check, since a test that found mountains everywhere would pass
    // the loop above.
    for (float bearing : {-30.0f, 0.0f, 30.0f}) {
        SCOPED_TRACE(bearing);
        EXPECT_FALSE(GamePlayService::HasMountingBetween(from(bearing, 250, 15), eye));
    }
    // No aircraft starts inside a mountain: the ground 200 to 300 m out lies below their lowest start.
    for (float bearing = -180; bearing < 180; bearing += 10)
        for (float distance = 200; distance <= 300; distance += 20) {
            // The height of 0 is unused; only x and z go into the terrain lookup.
            const Engine::Vector3 p = from(bearing, distance, 0);
            EXPECT_LT(Scenes::BayTerrain::Height(p.x, p.z), 5.0f) << bearing << " " << distance;
        }
}

TEST_F(BattleScene, TheKeyboardShortcutsPressTheBattleButtons) {
    auto& input = *world->runtime().GetService<Engine::InputService>();
    const struct {
        Engine::Key key;
        const char* button;
    } bindings[] = {{Engine::Key::Space, "Fire"},
                    {Engine::Key::R, "Reload"},
                    {Engine::Key::Q, "SwitchWeapon"},
                    {Engine::Key::Tab, "SwitchWeapon"},
                    {Engine::Key::E, "FireMissile"}};
    // Each key is released and a frame run before the next is pressed. Without that, Tab could
    // pass merely because Q still held SwitchWeapon down.
    for (const auto& b : bindings) {
        SCOPED_TRACE(b.button);
        input.KeyDown(b.key);
        world->Frame();
        EXPECT_TRUE(input.virtualInput().GetButton(b.button));
        input.KeyUp(b.key);
        world->Frame();
    }
}

}  // namespace
}  // namespace Quellfort::Testing
