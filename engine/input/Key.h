#pragma once
// The keys the game reads. The platform layer maps its key codes onto these; others are dropped there.
#include <cstddef>

namespace Engine {

enum class Key {
    Escape,  // the back key of phones
    Space,
    Enter,
    Tab,
    Q,
    E,
    R,
    T,
    Up,
    Down,
    Left,
    Right,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1,  // developer shortcuts
    F2,
    F3,
};

inline constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::F3) + 1;

}  // namespace Engine
