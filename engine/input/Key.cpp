/*
 * Turns keys into the names bindings are stored under, and back. Both directions compute offsets
 * from the enumerator order of Key, so reordering its groups breaks them; longer names are looked
 * up through KeyName itself, which keeps the two in step.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace Engine {

namespace {

// Sized by Key::Up: a key added before Up without a name here leaves a null entry, from which no
// std::string can be built.
constexpr std::array<const char*, static_cast<std::size_t>(Key::Up)> NamedKeys = {
    "Escape", "Space", "Enter", "Tab", "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",
    "RightAlt"};
constexpr std::array<const char*, 4> Arrows = {"Up", "Down", "Left", "Right"};
constexpr std::array<const char*, 3> MouseButtons = {"MouseLeft", "MouseRight", "MouseMiddle"};

int Index(Key key) { return static_cast<int>(key); }

}  // namespace

std::string KeyName(Key key) {
    const int i = Index(key);
    if (i < Index(Key::Up)) return NamedKeys[static_cast<std::size_t>(i)];
    if (i <= Index(Key::Right)) return Arrows[static_cast<std::size_t>(i - Index(Key::Up))];
    if (i <= Index(Key::Z)) return std::string(1, static_cast<char>('A' + (i - Index(Key::A))));
    if (i <= Index(Key::Digit9)) return std::string(1, static_cast<char>('0' + (i - Index(Key::Digit0))));
    if (i <= Index(Key::F12)) return "F" + std::to_string(i - Index(Key::F1) + 1);
    return MouseButtons[static_cast<std::size_t>(i - Index(Key::MouseLeft))];
}

std::optional<Key> KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) return static_cast<Key>(Index(Key::A) + (std::toupper(c) - 'A'));
        if (std::isdigit(c)) return static_cast<Key>(Index(Key::Digit0) + (c - '0'));
        return std::nullopt;
    }
    // Longer names must match in case too: "F5" is found, while "space" and an empty name give
    // none.
    for (std::size_t i = 0; i < KeyCount; ++i)
        if (KeyName(static_cast<Key>(i)) == name) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace Engine
