#pragma once
// Where the enemy factory puts what it creates: the ground units' move targets around the player, the point on
// the ground below a target, the troopships' courses in from the sea and the transport planes' drop height.
// Random draws come from the engine's random source in the order given below.
#include "engine/math/Vector.h"

namespace Quellfort::SpawnGeometry {

// Length of the ray that puts a ground unit's move target onto the ground.
inline constexpr float GroundRayLength = 100.0f;
// Height range (metres above the player) at which transport planes fly over their drop position.
inline constexpr float TransportPlaneMinHeight = 100.0f;
inline constexpr float TransportPlaneMaxHeight = 120.0f;

// Where a ground unit created at `position` goes. From at least maxStopping away: a point at a random distance
// in [minStopping, maxStopping] from the player (drawn first), on a bearing up to maxYaw degrees (drawn second)
// either side of the unit's own. Nearer than limitedMinDistance: pushed out to that distance on its bearing.
// Otherwise it stays where it is.
Engine::Vector3 GroundMoveTarget(Engine::Vector3 position, Engine::Vector3 playerPosition, float minStopping,
                                 float maxStopping, float maxYaw, float limitedMinDistance);

// The ground below `point` (a ray from one metre above it along `down`, against the ground layer); the origin,
// with an error logged, when the ray finds none.
Engine::Vector3 GroundPointBelow(Engine::Vector3 point, Engine::Vector3 down);

// A troopship's course toward `landing`: it starts `startDistance` out to sea (along the flat line from the
// player through the landing point) and stops `stopDistance` beyond the landing point on the same line.
struct TroopshipCourse {
    Engine::Vector3 start;
    Engine::Vector3 stop;
};
TroopshipCourse TroopshipCourseTo(Engine::Vector3 landing, Engine::Vector3 playerPosition, float startDistance,
                                  float stopDistance);

// The flight height over a drop position: the player's height plus a random height in the transport range.
float TransportPlaneDropHeight(Engine::Vector3 playerPosition);

}  // namespace Quellfort::SpawnGeometry
