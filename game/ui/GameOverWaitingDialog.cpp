/*
 * Offers the player a timed choice after a defeat: watch a rewarded video to go on, give up, or
 * let the count-down run out. Show resets the state and sets a real-time deadline, Update closes
 * the window when it passes, and each way out writes _resultState before closing, so the answer is
 * in place once the window is inactive.
 */
#include "game/ui/GameOverWaitingDialog.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/services/KivRewardAdManager.h"
#include "game/ui/Dialog.h"

namespace Quellfort {

void GameOverWaitingDialog::Show() {
    // An answer from an earlier battle must never revive the player in this one.
    _resultState = GameOverWaitingResultState::Timeout;
    _watchingVideo = false;
    // Numbers each showing, so a video callback can tell whether it still belongs to the current
    // one.
    ++_showCount;
    _waitingEndTime = Engine::Time::RealTime() + WAITING_SECONDS;
    RefreshCountDown(WAITING_SECONDS);
    if (auto* dialog = GetComponent<Kiv::Common::Dialog>()) {
        // Must be set before OpenDialog, which reads it to pick the layer.
        dialog->modal = true;  // the back key cannot close it unanswered
        dialog->OpenDialog();
    }
}

void GameOverWaitingDialog::OnGoOnButtonClick() {
    Quipforge::KivRewardAdManager& ads = Quipforge::KivRewardAdManager::Instance();
    // Without a ready video the manager only shows its waiting message and the count-down goes on.
    if (ads.IsReady()) {
        // Stops the count-down in Update, so the deadline cannot close the window during the
        // video.
        _watchingVideo = true;
        if (auto* text = countDownText.Get()) text->text.clear();
    }
    int showing = _showCount;
    Engine::Weak<GameOverWaitingDialog> self = this;
    ads.Play(REWARD_SOURCE, [self, showing] {
        GameOverWaitingDialog* dialog = self.Get();
        // The reward may arrive late: a callback started in showing 3 is dropped if the dialog is
        // gone, already closed, or in showing 4.
        if (!dialog || dialog->_showCount != showing || !dialog->IsOpen()) return;
        dialog->_resultState = GameOverWaitingResultState::UserChooseGoOn;
        dialog->Close();
    });
}

void GameOverWaitingDialog::OnGiveUpButtonClick() {
    _resultState = GameOverWaitingResultState::UserChooseGiveUp;
    Close();
}

void GameOverWaitingDialog::Update() {
    if (_watchingVideo) return;
    float secondsLeft = _waitingEndTime - Engine::Time::RealTime();
    if (secondsLeft <= 0) {
        _resultState = GameOverWaitingResultState::Timeout;
        Close();
        return;
    }
    RefreshCountDown(secondsLeft);
}

void GameOverWaitingDialog::RefreshCountDown(float secondsLeft) {
    // Rounded up, so 4.2 seconds reads 5 and the last fraction reads 1; Update closes the window
    // at zero instead of showing 0.
    if (auto* text = countDownText.Get()) text->text = std::to_string(static_cast<long long>(std::ceil(secondsLeft)));
}

bool GameOverWaitingDialog::IsOpen() const { return gameObject().activeSelf(); }

void GameOverWaitingDialog::Close() {
    if (auto* dialog = GetComponent<Kiv::Common::Dialog>()) dialog->CloseDialog();
}

}  // namespace Quellfort
