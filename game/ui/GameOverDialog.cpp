/*
 * Fills in the result window for a won or lost battle and carries out the player's choice. Win and
 * Lose set the texts, stars and buttons and store the callbacks, then Open shows the window
 * through the Dialog on the same object. The next, restart and back buttons close the window
 * before they act, while watching a replay leaves it open. The replay action is static and shared
 * by all result dialogs; the chosen speed belongs to each one and survives from one result to the
 * next.
 */
#include "game/ui/GameOverDialog.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/GameManager.h"
#include "game/ui/Dialog.h"
#include "game/ui/GameOverAbilityPointView.h"

namespace Quellfort {

namespace {
constexpr const char* WIN_TITLE = "胜利";
constexpr const char* LOSE_TITLE = "失败";

void SetActive(const Engine::Weak<Engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
}  // namespace

void GameOverDialog::Win(int starCount, int addedAbilityPoint, float growthRatioBefore, float growthRatioAfter,
                         bool hasNextStageNum, std::function<void()> startNextStageAction,
                         std::function<void()> restartStageAction) {
    if (auto* title = titleText.Get()) title->text = WIN_TITLE;
    TintStars(starCount);
    SetActive(winTitle, true);
    SetActive(loseTitle, false);
    // A won battle offers exactly one of the two: the next stage, or a replay of the last one.
    SetActive(nextStageButton, hasNextStageNum);
    SetActive(restartStageButton, !hasNextStageNum);
    _startNextStageAction = std::move(startNextStageAction);
    _restartStageAction = std::move(restartStageAction);
    // SetInfo starts the bar's clock, so it comes right before Open; a delay between them would
    // use up part of the animation unseen.
    if (gameOverAbilityPointView) gameOverAbilityPointView->SetInfo(addedAbilityPoint, growthRatioBefore, growthRatioAfter);
    Open();
}

void GameOverDialog::Lose(int addedAbilityPoint, float growthRatioBefore, float growthRatioAfter,
                          std::function<void()> restartStageAction) {
    if (auto* title = titleText.Get()) title->text = LOSE_TITLE;
    TintStars(0);
    SetActive(winTitle, false);
    SetActive(loseTitle, true);
    // The next-stage callback of an earlier win is not cleared here; hiding its button keeps it
    // out of reach.
    SetActive(nextStageButton, false);
    SetActive(restartStageButton, true);
    _restartStageAction = std::move(restartStageAction);
    if (gameOverAbilityPointView) gameOverAbilityPointView->SetInfo(addedAbilityPoint, growthRatioBefore, growthRatioAfter);
    Open();
}

void GameOverDialog::OnNextStageButtonClick() {
    // Closed first, so the container no longer lists the result when the callback starts the next
    // battle.
    Close();
    if (_startNextStageAction) _startNextStageAction();
}

void GameOverDialog::OnRestartStageButtonClick() {
    Close();
    if (_restartStageAction) _restartStageAction();
}

void GameOverDialog::OnBackButtonClick() {
    Close();
    GameManager::Instance().EnterMainMenu();
}

std::function<void(int)>& GameOverDialog::WatchReplayAction() {
    static std::function<void(int)> action;
    return action;
}

void GameOverDialog::OnWatchReplayButtonClick() {
    if (auto& action = WatchReplayAction()) action(_replaySpeed);
}

void GameOverDialog::OnReplaySpeedButtonClick() {
    // Doubles up to 4 and then starts over at 1; the label is rewritten only here.
    _replaySpeed = _replaySpeed >= 4 ? 1 : _replaySpeed * 2;
    if (auto* text = replaySpeedText.Get()) text->text = "倍速 " + std::to_string(_replaySpeed) + "×";
}

void GameOverDialog::TintStars(int starCount) {
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        // With 2 stars, indexes 0 and 1 are lit and 2 is dimmed; 0 dims all three, and a count
        // above 3 just lights them all.
        if (auto* star = stars[static_cast<size_t>(i)].Get()) star->color = i < starCount ? starOnColor : starOffColor;
    }
}

// The back key goes back as the back button does: closing the result alone would strand the player in a battle
// that is over.
void GameOverDialog::Open() {
    auto* dialog = GetComponent<Kiv::Common::Dialog>();
    if (!dialog) return;
    // Read at each opening, so an action set or removed between battles changes the buttons the
    // next time the result is shown.
    const bool replayable = static_cast<bool>(WatchReplayAction());
    SetActive(watchReplayButton, replayable);
    SetActive(replaySpeedButton, replayable);
    // The handler is stored in the Dialog, a separate component, so it holds this one weakly and
    // does nothing once the result is gone.
    Engine::Weak<GameOverDialog> self(this);
    dialog->backKeyAction = [self] {
        if (GameOverDialog* result = self.Get()) result->OnBackButtonClick();
    };
    dialog->OpenDialog();
}

void GameOverDialog::Close() {
    if (auto* dialog = GetComponent<Kiv::Common::Dialog>()) dialog->CloseDialog();
}

}  // namespace Quellfort
