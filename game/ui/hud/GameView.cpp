/*
 * Connects the HUD's views to weapons, input and the pause dialog. Weapon events flow through
 * weakly held views, while cool-downs and the auto-fire toggle arrive as direct calls that do
 * nothing when their view is absent. The back key, the pause button and a loss of focus all end in
 * the same dialog, the first and last only while a battle is playing.
 */
#include "game/ui/hud/GameView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "game/player/WeaponBase.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogContainer.h"
#include "game/ui/hud/AmmoView.h"
#include "game/ui/hud/CommonCoolDownImageView.h"
#include "game/ui/hud/MissileLaunchButtonView.h"
#include "game/ui/hud/ReloadingView.h"

namespace Quellfort {

void GameView::Start() {
    if (reloadingView) reloadingView->gameObject().SetActive(false);
    // The back key in a running battle pauses it, as the pause button does.
    if (auto* container = Kiv::Common::DialogContainer::Instance()) {
        // The dialog container keeps this callback and may outlive the HUD, so it must not hold a
        // bare this.
        Engine::Weak<GameView> self(this);
        container->backKeyWithoutDialog = [self] {
            GameView* view = self.Get();
            if (view && GameManager::Instance().GamePlayService().IsPlaying) view->OnGamePauseButtonClick();
        };
    }
}

void GameView::Update() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    // Focus is polled, so this passes on every frame the window stays unfocused; the IsOpen test
    // below stops the dialog from being opened again each time.
    if (!input || !input->focusLost()) return;
    if (!GameManager::Instance().GamePlayService().IsPlaying) return;
    Kiv::Common::Dialog* dialog = gameSettingDialog.Get();
    if (dialog && !dialog->IsOpen()) dialog->OpenDialog();
}

void GameView::OnGamePauseButtonClick() {
    if (auto* dialog = gameSettingDialog.Get()) dialog->OpenDialog();
}

void GameView::SubscribeWeapon(WeaponBase& weapon) {
    // The view fields are read here, once: a view assigned after this call gets nothing from this
    // weapon. The weak copies let the weapon go on raising events after the HUD is destroyed.
    Engine::Weak<AmmoView> ammo(ammoView);
    Engine::Weak<ReloadingView> reloading(reloadingView);
    weapon.AmmoChanged.Add([ammo](int current, int total) {
        if (auto* view = ammo.Get()) view->Refresh(current, total);
    });
    weapon.Reloading.Add([reloading](bool isReloading, float progress) {
        if (auto* view = reloading.Get()) view->Refresh(isReloading, progress);
    });
}

void GameView::ShowAutoFire(bool shown) {
    if (Engine::GameObject* autoFire = autoFireView.Get()) autoFire->SetActive(shown);
}

void GameView::RefreshMissileButton(bool isCoolDown, float coolDownRatio) {
    // The view fields are plain pointers, so this test catches a view that was never set, not one
    // destroyed on its own.
    if (missileLaunchButtonView) missileLaunchButtonView->Refresh(isCoolDown, coolDownRatio);
}

void GameView::RefreshFireCoolDown(bool visible, float coolDownRatio) {
    if (fireCoolDownView) fireCoolDownView->RefreshCoolDown(visible, coolDownRatio);
}

}  // namespace Quellfort
