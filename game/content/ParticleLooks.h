#pragma once
// How each particle effect the game names looks and moves: muzzle flashes, explosions, smoke, flames, hit
// effects. Colours at birth come from each ParticleSystem; a look gives the motion, the fade and the sprite.
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderResources.h"

namespace Quellfort::Content {

std::vector<std::pair<std::string, Engine::ParticleLook>> BuildParticleLooks();

}  // namespace Quellfort::Content
