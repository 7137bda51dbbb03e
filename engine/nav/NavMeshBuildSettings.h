#pragma once
// How a navigation mesh is voxelised from triangles: the voxel size, the agent it is made for, and the tiling.

namespace Engine {

struct NavMeshBuildSettings {
    float cellSize = 0.3f;       // horizontal voxel edge, metres
    float cellHeight = 0.2f;     // vertical voxel edge, metres
    float agentRadius = 0.5f;    // the walkable area keeps this far from walls and drops
    float agentHeight = 2.0f;    // free height a surface needs above it to be walkable
    float agentMaxClimb = 0.9f;  // highest step an agent walks up or down
    float agentMaxSlope = 45.0f; // steepest walkable slope, degrees
    // Tile edge in cells. Tiles keep the bake's memory small on large ground; 0 bakes one tile over everything.
    int tileSize = 64;
    // Triangles facing down count as walkable by their slope too, so sources of either winding work.
    bool twoSidedTriangles = true;

    // Quality knobs; the defaults suit terrain and low-poly props.
    float minRegionArea = 4.0f;             // m²: walkable pieces smaller than this (and not at a tile edge) go
    float maxEdgeLength = 12.0f;            // metres: longest polygon edge along walls
    float maxSimplificationError = 1.3f;    // cells: how far contours may stray from the voxel outline
    float detailSampleDistance = 6.0f;      // cells between height samples of the detail mesh (below 0.9: none)
    float detailSampleMaxError = 1.0f;      // cell heights the detail mesh may differ from the voxels
};

}  // namespace Engine
