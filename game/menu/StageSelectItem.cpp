/*
 * Shows one stage in one of its faces and passes taps on. SetInfo and SetBlank may be called again
 * and again on the same item as pages turn, so each sets every part that its state makes visible.
 * The stage is kept by pointer and must outlive its display here.
 */
#include "game/menu/StageSelectItem.h"

#include <string>

namespace Quellfort {

namespace {
void SetActive(const Engine::Weak<Engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
}  // namespace

void StageSelectItem::SetBlank() {
    // The null stage is what makes OnSelect ignore a tap on a blank item.
    _stageInfo = nullptr;
    SetActive(content, false);
}

void StageSelectItem::SetInfo(const StageConfig::StageInfo& stageInfo, bool isPassed, int startCount, bool isLocked) {
    _stageInfo = &stageInfo;
    _isLocked = isLocked;
    SetActive(lockGameObject, isLocked);
    if (isLocked) {
        SetActive(passedGameObj, false);
        SetActive(notPassedGameObj, false);
    } else {
        SetActive(passedGameObj, isPassed);
        SetActive(notPassedGameObj, !isPassed);
        // The two faces have separate number texts; only the one being shown is written.
        const Engine::Weak<Engine::Text>& numberText = isPassed ? passedStageNumText : notPassedStageNumText;
        if (auto* text = numberText.Get()) text->text = std::to_string(stageInfo.stageNum);
        TintStars(isPassed ? startCount : 0);
    }
    SetActive(content, true);
}

void StageSelectItem::OnSelect() {
    if (_isLocked || !_stageInfo || !EnterStage) return;
    EnterStage(_stageInfo->category, _stageInfo->stageNum);
}

void StageSelectItem::TintStars(int starCount) {
    // A count of 2 lights the first two stars and dims the third; 0 dims them all.
    for (int i = 0; i < static_cast<int>(stars.size()); ++i)
        if (auto* star = stars[static_cast<std::size_t>(i)].Get()) star->color = i < starCount ? starOnColor : starOffColor;
}

}  // namespace Quellfort
