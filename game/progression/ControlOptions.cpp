/*
 * Turns entries of the global settings into option values and input bindings, and writes changed
 * bindings back. A key list is stored as text such as "Q,Tab": ParseKeys reads it for both
 * CheckKeyList and BoundKeys, and JoinKeyNames writes it again for RebindAction. Rebinding changes
 * only the setting, so ApplyBindings has to run afterwards before the input service follows it.
 * The aim options are remembered between calls; the bindings are parsed anew each time.
 */
#include "game/progression/ControlOptions.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/platform/Settings.h"

namespace Quellfort {

namespace {

Engine::Settings& S() { return Engine::Settings::Global(); }

// "Q,Tab" as keys; none when a name is no key or the list is empty.
std::optional<std::vector<Engine::Key>> ParseKeys(const std::string& text) {
    std::vector<Engine::Key> keys;
    std::size_t at = 0;
    // With `<=`, an empty text or the empty piece after a trailing comma is still looked up as a
    // name. "Q,Tab" has 5 characters: the first piece ends at 1, the second starts at 2 and ends
    // at 5, and `at` = 6 stops the loop. Spaces are not trimmed.
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::optional<Engine::Key> key = Engine::KeyFromName(text.substr(at, end - at));
        if (!key) return std::nullopt;
        // A repeated name is dropped, so "Q,Q" gives one key. RebindAction relies on this when it
        // erases a single match.
        if (std::find(keys.begin(), keys.end(), *key) == keys.end()) keys.push_back(*key);
        at = end + 1;
    }
    if (keys.empty()) return std::nullopt;
    return keys;
}

// Nothing returned means the text is accepted; otherwise the result is the reason for refusing it.
std::optional<std::string> CheckKeyList(const std::string& text) {
    if (ParseKeys(text)) return std::nullopt;
    return "refuses \"" + text + "\", not a comma-separated list of key names";
}

std::string JoinKeyNames(const std::vector<Engine::Key>& keys) {
    std::string text;
    for (Engine::Key key : keys) text += (text.empty() ? "" : ",") + Engine::KeyName(key);
    return text;
}

// These captions are for display. Settings store Engine::KeyName, because ParseKeys could not be
// expected to read a caption back.
std::string CaptionOfKey(Engine::Key key) {
    switch (key) {
        case Engine::Key::Space: return "空格";
        case Engine::Key::Escape: return "Esc";
        case Engine::Key::Enter: return "回车";
        case Engine::Key::MouseLeft: return "鼠标左键";
        case Engine::Key::MouseRight: return "鼠标右键";
        case Engine::Key::MouseMiddle: return "鼠标中键";
        case Engine::Key::Up: return "↑";
        case Engine::Key::Down: return "↓";
        case Engine::Key::Left: return "←";
        case Engine::Key::Right: return "→";
        default: return Engine::KeyName(key);
    }
}

// The getter is passed as a member pointer so that one template serves floats and bools. IsDefined
// is asked first, which lets a program that never defined the options still get `fallback`.
template <typename T>
T ReadOr(const char* key, T fallback, T (Engine::Settings::*get)(std::string_view) const) {
    return S().IsDefined(key) ? (S().*get)(key) : fallback;
}

}  // namespace

// A row added here gets its setting, its part in rebinding and its key binding from the loops
// below. Gamepad buttons are listed by hand in ApplyBindings and must use the same button names.
const std::vector<BindableAction>& BindableActions() {
    static const std::vector<BindableAction> actions = {
        {"Fire", "keyFire", "Space", "开火"},
        {"SwitchWeapon", "keySwitchWeapon", "Q,Tab", "切换武器"},
        {"Reload", "keyReload", "R", "换弹"},
        {"FireMissile", "keyFireMissile", "E", "发射导弹"},
        {"AutoFire", "keyAutoFire", "F", "自动开火"},
        {"Pause", "keyPause", "Escape,P", "暂停"},
        {"MouseLook", "keyMouseLook", "M", "鼠标视角"},
    };
    return actions;
}

// The defaults repeat the initial values of ControlOptions, with "unlimited" standing for 0 and
// "normal" for largeText = false. Change both together, or a program without these definitions
// behaves differently.
void DefineControlOptions() {
    Engine::Settings& s = S();
    s.DefineFloat(OptionKeys::AimSensitivity, 1.0f, MinAimSensitivity, MaxAimSensitivity);
    s.DefineBool(OptionKeys::InvertVerticalAim, false);
    s.DefineBool(OptionKeys::LeftHandedLayout, false);
    s.DefineChoice(OptionKeys::FrameRateCap, "unlimited", {"30", "60", "unlimited"});
    s.DefineChoice(OptionKeys::TextSize, "normal", {"normal", "large"});
    s.DefineFloat(OptionKeys::SafeAreaMargin, DefaultSafeAreaMargin, 0.0f, MaxSafeAreaMargin);
    s.DefineBool(OptionKeys::Fullscreen, false);
    s.DefineBool(OptionKeys::ShowFps, false);
    for (const BindableAction& action : BindableActions())
        s.DefineString(action.settingKey, action.defaultKeys, CheckKeyList);
}

// Aiming reads these on every drag move: they are looked up again only when a setting changed since.
ControlOptions ReadAimOptions() {
    // `valid` tells "nothing read yet" apart from a real revision 0. Only the two aim fields are
    // ever filled in `options`; the others keep their defaults.
    struct Remembered {
        std::uint64_t revision = 0;
        bool valid = false;
        ControlOptions options;
    };
    static Remembered remembered;
    const std::uint64_t revision = S().revision();
    if (remembered.valid && remembered.revision == revision) return remembered.options;
    ControlOptions o;
    o.aimSensitivity = ReadOr(OptionKeys::AimSensitivity, o.aimSensitivity, &Engine::Settings::GetFloat);
    o.invertVerticalAim = ReadOr(OptionKeys::InvertVerticalAim, o.invertVerticalAim, &Engine::Settings::GetBool);
    remembered = {revision, true, o};
    return o;
}

ControlOptions ReadControlOptions() {
    // The fields that ReadAimOptions leaves alone still hold their defaults, so they can serve as
    // the fallbacks below.
    ControlOptions o = ReadAimOptions();
    o.leftHandedLayout = ReadOr(OptionKeys::LeftHandedLayout, o.leftHandedLayout, &Engine::Settings::GetBool);
    if (S().IsDefined(OptionKeys::FrameRateCap)) {
        const std::string& cap = S().GetString(OptionKeys::FrameRateCap);
        // "30" becomes 30. A new choice in DefineControlOptions must be a number or get its own
        // case here, since std::stoi throws on other words.
        o.frameRateCap = cap == "unlimited" ? 0 : std::stoi(cap);
    }
    if (S().IsDefined(OptionKeys::TextSize)) o.largeText = S().GetString(OptionKeys::TextSize) == "large";
    o.safeAreaMargin = ReadOr(OptionKeys::SafeAreaMargin, o.safeAreaMargin, &Engine::Settings::GetFloat);
    o.fullscreen = ReadOr(OptionKeys::Fullscreen, o.fullscreen, &Engine::Settings::GetBool);
    o.showFps = ReadOr(OptionKeys::ShowFps, o.showFps, &Engine::Settings::GetBool);
    return o;
}

std::vector<Engine::Key> BoundKeys(const BindableAction& action) {
    const std::string text = S().IsDefined(action.settingKey) ? S().GetString(action.settingKey) : action.defaultKeys;
    // A list that does not parse gives no keys at all; the action's defaults are not used in its
    // place.
    return ParseKeys(text).value_or(std::vector<Engine::Key>{});
}

std::string DescribeKeys(const std::vector<Engine::Key>& keys) {
    std::string text;
    for (Engine::Key key : keys) text += (text.empty() ? "" : " / ") + CaptionOfKey(key);
    return text.empty() ? "—" : text;
}

// An action keeps at least one key: taking its only key away gives it back its defaults without that key, or
// leaves it be when nothing else is left.
void RebindAction(const BindableAction& action, Engine::Key key) {
    for (const BindableAction& other : BindableActions()) {
        // Compares pointers, not text, which works for actions taken or copied from
        // BindableActions.
        if (other.settingKey == action.settingKey) continue;
        std::vector<Engine::Key> keys = BoundKeys(other);
        auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end()) continue;
        keys.erase(found);
        // Giving Tab to "Fire" turns "Q,Tab" into "Q" and skips this branch. If "Pause" holds just
        // P and P is given away, its defaults "Escape,P" without P leave Escape. If "FireMissile"
        // holds just E, its default E is removed too, the list stays empty and its setting is not
        // written.
        if (keys.empty()) {
            keys = ParseKeys(other.defaultKeys).value_or(std::vector<Engine::Key>{});
            keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
        }
        if (!keys.empty()) S().SetString(other.settingKey, JoinKeyNames(keys));
    }
    S().SetString(action.settingKey, JoinKeyNames({key}));
}

void ApplyBindings(Engine::InputService& input) {
    using Engine::GamepadButton;
    // Clearing comes first: otherwise keys from the earlier settings would go on pressing their
    // buttons, and clearing later would drop the bindings made below.
    input.UnbindAll();
    for (const BindableAction& action : BindableActions())
        for (Engine::Key key : BoundKeys(action)) input.BindKey(key, action.button);
    // This binding is not part of the "keyFire" setting, so rebinding "Fire" does not remove it.
    input.BindKey(Engine::Key::MouseLeft, "Fire");
    input.BindGamepadButton(GamepadButton::RightTrigger, "Fire");
    input.BindGamepadButton(GamepadButton::LeftTrigger, "FireMissile");
    input.BindGamepadButton(GamepadButton::RightShoulder, "FireMissile");
    input.BindGamepadButton(GamepadButton::Y, "SwitchWeapon");
    input.BindGamepadButton(GamepadButton::LeftShoulder, "SwitchWeapon");
    input.BindGamepadButton(GamepadButton::X, "Reload");
    input.BindGamepadButton(GamepadButton::Back, "AutoFire");
}

}  // namespace Quellfort
