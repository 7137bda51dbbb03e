/*
 * Adds a StoppingDistanceViewTool to the dev world and sets the two distances, 20 and 40, the
 * height offset and the point count it works with.
 */
#include "engine/core/GameObject.h"
#include "game/enemies/StoppingDistanceViewTool.h"
#include "game/scenes/dev/DevScenes.h"

namespace Quellfort::Scenes::Dev {

StoppingDistanceViewTool& BuildStoppingDistanceViewScene(Engine::Runtime& runtime) {
    BuildDevWorld(runtime);
    auto& tool = Engine::GameObject::Create("StoppingDistanceView").AddComponent<StoppingDistanceViewTool>();
    // The soldier's stopping ring around the position.
    tool.minDistance = 20;
    tool.maxDistance = 40;
    tool.yOffset = 0.5f;
    tool.circlePointCount = 36;
    return tool;
}

}  // namespace Quellfort::Scenes::Dev
