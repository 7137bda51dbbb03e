#pragma once
// The keys the game reads. The platform layer maps its key codes onto these; others are dropped there.
// Every key has a name (KeyName / KeyFromName) so key bindings can be stored as text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

enum class Key {
    Escape,  // the back key of phones
    Space,
    Enter,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Up,
    Down,
    Left,
    Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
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
    F1,  // F1-F3 are developer shortcuts
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    MouseLeft,  // the mouse's buttons as keys: the left one only in mouse-look, where it is no pointer
    MouseRight,
    MouseMiddle,
};

inline constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::MouseMiddle) + 1;

// "Escape", "Space", "Enter", "Tab", "Backspace", "LeftShift", ..., "Up", "A".."Z", "0".."9", "F1".."F12", "MouseLeft",
// "MouseRight", "MouseMiddle".
std::string KeyName(Key key);
// The key of a name as KeyName writes it (letters in either case); none for any other text.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace Engine
