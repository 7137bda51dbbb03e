#include "game/ui/hud/GameView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayService.h"
#include "game/ui/Dialog.h"
#include "game/ui/hud/ReloadingView.h"

namespace Quellfort {

void GameView::Start() {
    if (reloadingView) reloadingView->gameObject().SetActive(false);
}

void GameView::Update() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (!input || !input->focusLost()) return;
    if (!GameManager::Instance().GamePlayService().IsPlaying) return;
    Kiv::Common::Dialog* dialog = gameSettingDialog.Get();
    if (dialog && !dialog->IsOpen()) dialog->OpenDialog();
}

void GameView::OnGamePauseButtonClick() {
    if (auto* dialog = gameSettingDialog.Get()) dialog->OpenDialog();
}

}  // namespace Quellfort
