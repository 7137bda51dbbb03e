#pragma once
// Small scenes for the developer test behaviours, built into the active scene: each adds the services it needs,
// a flat "Default" ground (the layer the behaviours pick on), a main camera looking at it, and the unit or
// interface under test. They take no part in the game's scenes.
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"

namespace Engine {
class Camera;
}

namespace Quellfort {
class HelicopterTest;
class PlaneTest;
class MyTest;
class StoppingDistanceViewTool;
}

namespace Quellfort::Scenes::Dev {

// Measures shared by the dev scenes.
inline constexpr float GroundSize = 2000;  // metres, square
inline const Engine::Vector3 CameraPosition{0, 150, -250};
inline const Engine::Vector3 UnitStart{0, 80, 0};

// The shared base: physics, input and UI events, the ground and the camera (looking at the origin).
Engine::Camera& BuildDevWorld(Engine::Runtime& runtime);
// A marker: a small named mesh under the scene root.
Engine::Transform& BuildMarker(const char* name, const char* material);

HelicopterTest& BuildHelicopterTestScene(Engine::Runtime& runtime);
PlaneTest& BuildPlaneTestScene(Engine::Runtime& runtime);
MyTest& BuildMyTestScene(Engine::Runtime& runtime);
StoppingDistanceViewTool& BuildStoppingDistanceViewScene(Engine::Runtime& runtime);

}  // namespace Quellfort::Scenes::Dev
