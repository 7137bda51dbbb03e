#pragma once
// The layer table the engine's physics tests and benchmarks use: eight named layers, as a game would define them.
#include "engine/physics/Layers.h"

namespace Engine::Testing {

inline void DefineTestLayers() {
    Layers::Define({"Default", "Player", "Bullet", "Enemy", "Ground", "Mounting", "Sea", "Parachute"});
}

}  // namespace Engine::Testing
