/*
 * Freezes game time while the component is enabled and puts the earlier scale back once it is
 * disabled. Resume just closes the dialog, while quitting first asks through the scene's message
 * box, whose OK callback closes the dialog and enters the main menu.
 */
#include "game/ui/GameSettingDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/progression/GameManager.h"
#include "game/ui/Dialog.h"
#include "game/ui/MessageBox.h"
#include "game/ui/TopUIManager.h"

namespace Quellfort {

void GameSettingDialog::OnEnable() {
    _timeScale = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0);
    _paused = true;
}

void GameSettingDialog::OnDisable() {
    // With no earlier OnEnable there is no saved scale, and writing the default 1 could overwrite
    // one set elsewhere.
    if (!_paused) return;
    _paused = false;
    Engine::Time::SetTimeScale(_timeScale);
}

void GameSettingDialog::OnResumeButtonClick() { Close(); }

void GameSettingDialog::OnQuitButtonClick() {
    auto* top = Kiv::Common::TopUIManager::Instance();
    Kiv::Common::MessageBox* box = top ? top->messageBox.Get() : nullptr;
    if (!box) {
        Engine::Log::Warning("the pause dialog cannot ask to quit: the scene has no message box");
        return;
    }
    // The answer may come after this dialog is destroyed: the weak reference then yields null, and
    // the main menu is still entered.
    Engine::Weak<GameSettingDialog> self = this;
    box->ShowOKCancel(QUIT_CONFIRM_MESSAGE, [self] {
        if (GameSettingDialog* dialog = self.Get()) dialog->Close();
        GameManager::Instance().EnterMainMenu();
    });
}

void GameSettingDialog::Close() {
    if (auto* dialog = GetComponent<Kiv::Common::Dialog>()) dialog->CloseDialog();
}

}  // namespace Quellfort
