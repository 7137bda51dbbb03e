/*
 * Picks the whole or torn canopy mesh from the object's scale in LateUpdate, touching the renderer
 * only on the first pass and when the result changes.
 */
#include "game/scenes/enemies/ParachuteLook.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace Quellfort::Scenes {

void ParachuteLook::LateUpdate() {
    if (!canopy) return;
    const Engine::Vector3 scale = transform().localScale();
    const bool torn = scale.y > TornShapeRatio * scale.x;
    if (_shown && torn == _shownTorn) return;  // nothing else sets the canopy's mesh
    canopy->mesh = torn ? TornMesh : WholeMesh;
    _shown = true;
    _shownTorn = torn;
}

}  // namespace Quellfort::Scenes
