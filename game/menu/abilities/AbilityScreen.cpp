/*
 * Opens the ability strengthening screen in one of two forms, each through a different service of
 * the scene. OpenAbilityScreen picks the branch; both branches look up their service first, log
 * and return null without it, and otherwise hand it a template and return the root object of the
 * resulting screen.
 */
#include "game/menu/abilities/AbilityScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/menu/PopupOpenerDaemon.h"
#include "game/menu/abilities/AbilityScreenTemplates.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogContainer.h"

namespace Quellfort {

namespace {

Engine::GameObject* OpenPopupForm() {
    PopupOpenerDaemon* kit = PopupOpenerDaemon::Instance();
    if (!kit) {
        Engine::Log::Error("OpenAbilityScreen: the scene has no PopupOpenerDaemon");
        return nullptr;
    }
    return &kit->OpenPopup(AbilityStrengthenPopupTemplate()).gameObject();
}

Engine::GameObject* OpenDialogForm() {
    auto* container = Kiv::Common::DialogContainer::Instance();
    if (!container) {
        Engine::Log::Error("OpenAbilityScreen: the scene has no DialogContainer");
        return nullptr;
    }
    AbilityStrengthenDialog& screen = container->EnsureDialog(AbilityStrengthenDialogTemplate());
    // A screen without a Dialog component is still returned, just not opened here.
    if (auto* dialog = screen.GetComponent<Kiv::Common::Dialog>()) dialog->OpenDialog();
    return &screen.gameObject();
}

}  // namespace

Engine::GameObject* OpenAbilityScreen(AbilityScreenForm form) {
    return form == AbilityScreenForm::Dialog ? OpenDialogForm() : OpenPopupForm();
}

}  // namespace Quellfort
