#pragma once

namespace Engine {

// Two-dimensional gradient noise; smooth, repeatable, with values in [0, 1] (0.5 at integer lattice points).
float PerlinNoise(float x, float y);

}  // namespace Engine
