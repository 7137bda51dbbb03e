#pragma once
// Shows a parachute shot to rags as a torn canopy: the battle logic squeezes a shot parachute's transform to a
// narrow, full-height shape, and this look swaps the canopy's mesh for the torn one while that shape holds (and
// back to the whole canopy otherwise), so the squeezed cloth reads as ribbons streaming above a falling man.
#include "engine/core/Component.h"

namespace Engine {
class MeshRenderer;
}

namespace Quellfort::Scenes {

class ParachuteLook : public Engine::Component {
public:
    static constexpr const char* WholeMesh = "parachute_canopy";
    static constexpr const char* TornMesh = "parachute_torn";
    // The parachute counts as torn while its height scale is more than this many times its width scale.
    static constexpr float TornShapeRatio = 3.0f;

    Engine::MeshRenderer* canopy = nullptr;  // the canopy's renderer, a child of this object

    void LateUpdate() override;

private:
    bool _shown = false;  // the mesh for _shownTorn is set
    bool _shownTorn = false;
};

}  // namespace Quellfort::Scenes
