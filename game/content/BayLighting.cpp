#include "game/content/Content.h"
#include "game/scenes/BattleScene.h"

namespace Quellfort::Content {

Engine::Lighting BayLighting() {
    Engine::Lighting light;
    // From behind the position, a little to the west and about 40 degrees up: the beach and the faces of units
    // turned toward the guns are lit, both flanks of the bay catch some sun, the sides of units fall into a
    // blue-grey shade that still shows their colour.
    light.sunDirection = Engine::Vector3{0.18f, -0.64f, 0.75f};
    light.sunColor = {0.9f, 0.86f, 0.75f, 1};
    light.ambientSky = {0.6f, 0.64f, 0.72f, 1};
    light.ambientGround = {0.4f, 0.36f, 0.3f, 1};
    light.skyZenith = {0.24f, 0.44f, 0.74f, 1};
    light.skyHorizon = {0.78f, 0.82f, 0.85f, 1};
    light.fogColor = light.skyHorizon;
    light.fogStart = 180.0f;
    light.fogEnd = 1400.0f;
    light.seaLevel = Scenes::BayLayout::SeaLevel;
    light.seaShallow = {0.2f, 0.52f, 0.56f, 1};
    light.seaDeep = {0.09f, 0.3f, 0.43f, 1};
    return light;
}

}  // namespace Quellfort::Content
