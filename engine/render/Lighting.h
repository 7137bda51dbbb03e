#pragma once
// The light and air of a scene: one sun, hemispheric ambient, a sky gradient and distance fog toward the horizon
// colour. The game sets it when it builds a scene (RenderService::lighting); the renderer reads it every frame.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {

struct Lighting {
    Vector3 sunDirection{0.35f, -0.6f, 0.7f};  // the direction the light travels (world, need not be unit)
    Color sunColor{1.0f, 0.95f, 0.85f, 1};
    Color ambientSky{0.45f, 0.52f, 0.62f, 1};     // ambient from above
    Color ambientGround{0.25f, 0.22f, 0.18f, 1};  // ambient from below
    Color skyZenith{0.25f, 0.45f, 0.8f, 1};
    Color skyHorizon{0.75f, 0.82f, 0.9f, 1};
    Color fogColor{0.75f, 0.82f, 0.9f, 1};  // usually the horizon colour, so far things melt into the sky
    float fogStart = 150.0f;                 // metres from the camera where fog begins
    float fogEnd = 1500.0f;                  // metres where it is complete
    float seaLevel = 0.0f;                   // world height of the sea surface (terrain below it is not drawn)
    Color seaShallow{0.15f, 0.45f, 0.5f, 1};
    Color seaDeep{0.03f, 0.16f, 0.3f, 1};
};

}  // namespace Engine
