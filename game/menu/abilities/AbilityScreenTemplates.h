#pragma once
// The templates of the two ability strengthening screens and of their rows, built in code: a full-screen
// backdrop that keeps touches off the menu below, a centred panel, and a close button that closes the dialog.
#include "engine/core/Template.h"
#include "game/menu/abilities/AbilityStrengthenDialog.h"
#include "game/menu/abilities/AbilityStrengthenPopup.h"

namespace Quellfort {

Engine::TemplateOf<AbilityStrengthenPopup> AbilityStrengthenPopupTemplate();
Engine::TemplateOf<AbilityStrengthenPopupItem> AbilityStrengthenPopupItemTemplate();
Engine::TemplateOf<AbilityStrengthenDialog> AbilityStrengthenDialogTemplate();
Engine::TemplateOf<AbilityItemUI> AbilityItemUITemplate();

}  // namespace Quellfort
