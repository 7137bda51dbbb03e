#pragma once
// The player's options for controls, display and key bindings, kept in the engine's settings (settings.json).
// Every key has a default equal to how the game plays without a settings file; ReadControlOptions gives the
// defaults where the keys are not defined (a test world without the game's settings).
#include <string>
#include <vector>

#include "engine/input/InputService.h"
#include "engine/input/Key.h"

namespace Quellfort {

namespace OptionKeys {
inline constexpr const char* AimSensitivity = "aimSensitivity";  // 0.25 .. 4, times the drag's turn
inline constexpr const char* InvertVerticalAim = "invertVerticalAim";
inline constexpr const char* LeftHandedLayout = "leftHandedLayout";  // the battle's buttons mirrored
inline constexpr const char* FrameRateCap = "frameRateCap";          // "30", "60", "unlimited"
inline constexpr const char* TextSize = "textSize";                  // "normal", "large"
inline constexpr const char* SafeAreaMargin = "safeAreaMargin";      // canvas units kept free at every edge
inline constexpr const char* Fullscreen = "fullscreen";
inline constexpr const char* ShowFps = "showFps";
}  // namespace OptionKeys

inline constexpr float MinAimSensitivity = 0.25f;
inline constexpr float MaxAimSensitivity = 4.0f;
// The HUD's safe-area margin (canvas units): the same default and limit as the HUD's layout (HudLayout).
inline constexpr float DefaultSafeAreaMargin = 40.0f;
inline constexpr float MaxSafeAreaMargin = 200.0f;
// How much larger "large" text is than "normal".
inline constexpr float LargeTextScale = 1.25f;

struct ControlOptions {
    float aimSensitivity = 1.0f;
    bool invertVerticalAim = false;
    bool leftHandedLayout = false;
    int frameRateCap = 0;  // 0: unlimited
    bool largeText = false;
    float safeAreaMargin = DefaultSafeAreaMargin;
    bool fullscreen = false;
    bool showFps = false;
};

// Defines the option keys and the key bindings (safe to call again).
void DefineControlOptions();
ControlOptions ReadControlOptions();
// Only the aim sensitivity and the inverted aim, the rest at their defaults: for code that aims every frame.
ControlOptions ReadAimOptions();

// ---- key bindings ----

// What a key can be bound to: the named button it presses (or a game action read by name).
struct BindableAction {
    const char* button;       // "Fire", "SwitchWeapon", ...
    const char* settingKey;   // "keyFire", ...
    const char* defaultKeys;  // "Space", "Q,Tab": key names, comma-separated
    const char* caption;      // what the options screen calls it
};
const std::vector<BindableAction>& BindableActions();

// The keys bound to an action's button now (the setting's list, parsed).
std::vector<Engine::Key> BoundKeys(const BindableAction& action);
// The list as the options screen shows it: "空格", "Q / Tab".
std::string DescribeKeys(const std::vector<Engine::Key>& keys);
// Binds one key alone to the action (saving is the caller's); the key is taken from any other action first.
void RebindAction(const BindableAction& action, Engine::Key key);

// Replaces the input's key and gamepad bindings with the ones the settings hold, plus the fixed ones: the left
// mouse button fires in mouse-look; the gamepad's right trigger fires, left trigger and right shoulder launch a
// missile, Y and the left shoulder switch weapon, X reloads, Back toggles auto-fire (B and Start are its back key).
void ApplyBindings(Engine::InputService& input);

}  // namespace Quellfort
