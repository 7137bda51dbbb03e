#pragma once
// The gamepad as the game reads it: the buttons and axes of a standard controller layout (SDL's game-controller
// mapping), whichever pads are plugged in. Sticks read -1..1 with x right and y UP; triggers read 0..1 and also
// act as the buttons LeftTrigger / RightTrigger while pulled past half-way.
#include <cstddef>

namespace Engine {

enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
};
inline constexpr std::size_t GamepadButtonCount = static_cast<std::size_t>(GamepadButton::RightTrigger) + 1;

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr std::size_t GamepadAxisCount = static_cast<std::size_t>(GamepadAxis::RightTrigger) + 1;

// A trigger counts as pressed from this far and released below the lower mark, so a trigger resting near the
// mark does not flicker.
inline constexpr float TriggerPressValue = 0.5f;
inline constexpr float TriggerReleaseValue = 0.4f;

}  // namespace Engine
