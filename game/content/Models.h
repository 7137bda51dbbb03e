#pragma once
// The models every template names: the stand-in shapes of the enemies' parts (each fills the unit box, as the
// templates scale a part to its size), the position's turret and guns in metres, the projectiles, the cover
// rock and the developer scenes' ground and markers; and the bay's own meshes (terrain pieces, sea surface).
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderResources.h"

namespace Quellfort::Content {

// Every model by name, built fresh.
std::vector<std::pair<std::string, Engine::MeshData>> BuildModels();

// The bay's meshes by name: "terrain_beach", "terrain_hills" and "terrain_seabed" hold exactly the triangles of
// the bay's colliders (BayTerrain::BuildMeshes) with normals from the height field; "sea_plane" is a grid over
// the unit square that the scene scales over the whole sea (with a skirt beyond it out to the horizon), finest
// around the position, for the renderer's vertex waves.
std::vector<std::pair<std::string, Engine::MeshData>> BuildBayMeshes();

// The bay's rock is a pale limestone: the terrain materials carry this colour (above one), and the terrain
// meshes' vertex colours (which cannot exceed one) take it back out everywhere but where the ground turns to
// rock, so the cliffs the sun does not reach still read as stone rather than as dark holes.
inline constexpr Engine::Color PaleRock{1.55f, 1.5f, 1.4f, 1};

// Cells of the sea grid along x and z within the unit square.
inline constexpr int SeaCellsX = 160;
inline constexpr int SeaCellsZ = 100;

}  // namespace Quellfort::Content
