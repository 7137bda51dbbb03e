#pragma once
// The game's content, made by code: every mesh, material, particle look and sprite the templates and scenes
// name, registered into the render resources and the sprite atlas; and the bay's light and air.
#include "engine/render/Lighting.h"

namespace Quellfort::Content {

// Registers everything (at start-up, before the first scene draws). Calling it again does nothing while the
// registries still hold the content, and registers it afresh after they were cleared.
void RegisterContent();

// The battle's lighting: a late-afternoon sun from the south-west behind the position, low enough that slopes
// and the sides of units shade apart, hazy toward the horizon; the sea level is the bay's.
Engine::Lighting BayLighting();

}  // namespace Quellfort::Content
