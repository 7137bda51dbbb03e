#include "game/scenes/enemies/ParachuteLook.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace Quellfort::Scenes {

void ParachuteLook::LateUpdate() {
    if (!canopy) return;
    const Engine::Vector3 scale = transform().localScale();
    const bool torn = scale.y > TornShapeRatio * scale.x;
    const char* mesh = torn ? TornMesh : WholeMesh;
    if (canopy->mesh != mesh) canopy->mesh = mesh;
}

}  // namespace Quellfort::Scenes
