#pragma once
// Point picking for the developer test behaviours: which pointer went down this frame, and the point of the
// "Default" layer under a screen position, seen from the main camera, raised 20 m.
#include <optional>

#include "engine/math/Vector.h"

namespace Quellfort::DevPointPicker {

inline constexpr float PickRayLength = 10000;
inline constexpr float PickRaise = 20;

// The mouse pointer stands for the left button; any other pointer (a second touch) for the right button.
enum class PickButton { Left, Right };

// Where that button's pointer went down this frame, if it did.
std::optional<Engine::Vector2> PointerDownThisFrame(PickButton button);
// The picked point under `screenPosition`, or nothing when the ray hits nothing or there is no main camera.
std::optional<Engine::Vector3> PickPoint(Engine::Vector2 screenPosition);
// Both in one: the picked point of a press of `button` in this frame.
std::optional<Engine::Vector3> PickOnPress(PickButton button);

}  // namespace Quellfort::DevPointPicker
