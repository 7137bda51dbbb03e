#pragma once
// The game's materials: one small flat-shaded palette for the bay, the units, the position and the glowing
// projectiles; "burnt" is what every mesh of a wreck turns into.
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderResources.h"

namespace Quellfort::Content {

std::vector<std::pair<std::string, Engine::Material>> BuildMaterials();

}  // namespace Quellfort::Content
