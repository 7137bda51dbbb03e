#pragma once
// Draws a mesh with a material. Meshes and materials are named; the renderer builds or looks them up by name
// (procedural low-poly models and flat-shaded materials). Swapping the material (a burnt wreck) is a name change.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Engine {

class MeshRenderer : public Component {
public:
    std::string mesh;      // e.g. "tank_hull", "box", "terrain"
    std::string material;  // e.g. "tank_green", "burnt"
    Color tint = Color::white();
    bool castShadows = true;
};

}  // namespace Engine
