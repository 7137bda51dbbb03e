#include "game/content/Content.h"
#include "game/scenes/BattleScene.h"

namespace Quellfort::Content {

Engine::Lighting BayLighting() {
    Engine::Lighting light;
    // From behind the position's left shoulder, about 35 degrees up: the beach and the seaward faces of units
    // are lit, while the hills' slopes and the units' flanks fall into a blue-grey shade.
    light.sunDirection = Engine::Vector3{0.45f, -0.58f, 0.68f};
    light.sunColor = {1.0f, 0.93f, 0.8f, 1};
    light.ambientSky = {0.42f, 0.48f, 0.58f, 1};
    light.ambientGround = {0.3f, 0.26f, 0.2f, 1};
    light.skyZenith = {0.24f, 0.44f, 0.74f, 1};
    light.skyHorizon = {0.78f, 0.82f, 0.85f, 1};
    light.fogColor = light.skyHorizon;
    light.fogStart = 180.0f;
    light.fogEnd = 1400.0f;
    light.seaLevel = Scenes::BayLayout::SeaLevel;
    light.seaShallow = {0.2f, 0.5f, 0.52f, 1};
    light.seaDeep = {0.05f, 0.2f, 0.32f, 1};
    return light;
}

}  // namespace Quellfort::Content
