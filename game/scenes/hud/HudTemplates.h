#pragma once
// The battle HUD and its dialogs, built in code with a provisional layout on a 1920×1080 canvas (match height).
#include "engine/core/Template.h"
#include "game/ui/GameOverDialog.h"
#include "game/ui/GameOverWaitingDialog.h"
#include "game/ui/GameSettingDialog.h"
#include "game/ui/hud/GameView.h"

namespace Quellfort::Scenes {

// Drawing order of the HUD canvas: below the dialog layer of the framework.
inline constexpr int HudCanvasSortingOrder = 0;

// The whole HUD: a canvas with the drag area, the on-screen buttons ("Fire", "Reload", "FireMissile",
// "SwitchWeapon"), the auto-fire toggle, crosshair, flash, compass, minimap, HP bar, ammo, reloading,
// cool-down, missile button, enemy count, completion, warnings, buffs, telescope, weapon switch, sound and pause
// buttons, the damage-number area, and the (hidden) pause dialog; GameView on the root with every field set.
Engine::TemplateOf<GameView> GameViewTemplate();

// The result dialog (a Dialog, not modal) with its stars, titles, growth bar and three buttons.
Engine::TemplateOf<GameOverDialog> GameOverDialogTemplate();

// The continue offer (a modal Dialog) with its count-down, go-on and give-up buttons.
Engine::TemplateOf<GameOverWaitingDialog> GameOverWaitingDialogTemplate();

// The pause dialog (a Dialog, not modal) with resume and quit buttons.
Engine::TemplateOf<GameSettingDialog> GameSettingDialogTemplate();

}  // namespace Quellfort::Scenes
