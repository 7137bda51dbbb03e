/*
 * Computes spawn and destination points from flat bearings around the player. The functions keep
 * no state of their own; their results depend on the arguments, the random draws and, for the
 * ground point, a raycast.
 */
#include "game/enemies/SpawnGeometry.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "game/core/GameConfig.h"

namespace Quellfort::SpawnGeometry {

namespace {

// A vector with almost no flat length gives zero instead of a division by nearly nothing, so the
// caller's offset along it vanishes.
Engine::Vector3 FlatUnit(Engine::Vector3 v) {
    v.y = 0;
    return v.Magnitude() > 0.00001f ? v.Normalized() : Engine::Vector3::zero();
}

}  // namespace

Engine::Vector3 GroundMoveTarget(Engine::Vector3 position, Engine::Vector3 playerPosition, float minStopping,
                                 float maxStopping, float maxYaw, float limitedMinDistance) {
    Engine::Vector3 v{position.x - playerPosition.x, 0, position.z - playerPosition.z};
    float d = v.Magnitude();
    Engine::Vector3 u = d > 0.00001f ? v / d : Engine::Vector3::zero();
    // With stopping distances 60 to 100 and maxYaw 30, a unit 200 m away may draw 80 and goes to a
    // point 80 m from the player, within 30 degrees of its own bearing. The result takes the
    // player's height because the bearing is flat.
    if (d >= maxStopping) {
        float r = Engine::Random::Range(minStopping, maxStopping);
        float yaw = Engine::Random::Range(-maxYaw, maxYaw);
        return playerPosition + (Engine::Quaternion::Euler(0, yaw, 0) * u) * r;
    }
    if (d < limitedMinDistance) return playerPosition + u * limitedMinDistance;
    return position;
}

Engine::Vector3 GroundPointBelow(Engine::Vector3 point, Engine::Vector3 down) {
    // Starting one unit higher lets a point lying exactly on the ground, or slightly under it,
    // still be hit.
    auto hit = Engine::Physics::Raycast(point + Engine::Vector3::up(), down, GroundRayLength, GameConfig::MASK_GROUND(),
                                        Engine::QueryTriggers::Ignore);
    if (hit) return hit->point;
    Engine::Log::Error("CreateGroundUnitEnemy Raycast failed");
    return Engine::Vector3::zero();
}

TroopshipCourse TroopshipCourseTo(Engine::Vector3 landing, Engine::Vector3 playerPosition, float startDistance,
                                  float stopDistance) {
    // With the landing point 100 m from the player, a start distance of 300 and a stop distance of
    // 20, the ship starts 400 m out and stops 120 m out, both at the landing point's height.
    Engine::Vector3 u = FlatUnit(landing - playerPosition);
    return {landing + u * startDistance, landing + u * stopDistance};
}

float TransportPlaneDropHeight(Engine::Vector3 playerPosition) {
    return playerPosition.y + Engine::Random::Range(TransportPlaneMinHeight, TransportPlaneMaxHeight);
}

}  // namespace Quellfort::SpawnGeometry
