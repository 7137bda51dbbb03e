#pragma once
// The shape of the bay as height functions, and the triangle meshes made from them: the beach and the rise the
// position stands on (walkable ground), the hills and mountains that close the bay to the east, west and
// south, and the seabed under the sea surface. The position stands at the origin facing north (+z).
#include <vector>

#include "engine/math/Vector.h"

namespace Quellfort::Scenes {

class BayTerrain {
public:
    // The grid the meshes are made of (metres).
    static constexpr float MinX = -320, MaxX = 320, MinZ = -300, MaxZ = 360;
    static constexpr float CellSize = 4;
    // Land farther than this from the position belongs to the hills, not to the walkable beach.
    static constexpr float GroundRadius = 130;
    static constexpr float PlateauRadius = 3;  // flat top of the rise under the position's base
    static constexpr float RangeRadius = 150;  // the crest line of the mountains around the bay
    static constexpr float RangeWidth = 24;

    // Distance from the position to the water's edge along a bearing (degrees, 0 = north, 90 = east).
    static float ShoreDistance(float bearingDegrees);
    // Height of the beach, the rise and the seabed, without the hills.
    static float BeachHeight(float x, float z);
    // Height of the hills and mountains (the sea level where there are none).
    static float HillHeight(float x, float z);
    // Metres the hills rise above the sea (negative where they have run out, under the water).
    static float HillElevation(float x, float z);
    static constexpr float UnderwaterSlope = 6;  // how much faster the hills fall away under the water
    // The terrain's surface: the beach, or the hills where they are higher, above or under the water.
    static float Height(float x, float z);
    // Whether the surface at the point belongs to the hills rather than to the walkable beach.
    static bool IsHill(float x, float z);

    // The landing line: points on the beach just above the water, from bearing -60 to +60 degrees.
    static std::vector<Engine::Vector3> LandingPoints(int count);

    // One mesh: world vertices and three indices per triangle (facing up).
    struct Mesh {
        std::vector<Engine::Vector3> vertices;
        std::vector<int> indices;
    };
    struct Meshes {
        Mesh ground;  // the beach and the rise: layer "Ground", baked into the navmesh
        Mesh hills;   // hills and mountains: layer "Mounting"
        Mesh seabed;  // under the sea surface: layer "Default"
    };
    static Meshes BuildMeshes();
};

}  // namespace Quellfort::Scenes
