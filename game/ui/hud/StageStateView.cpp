#include "game/ui/hud/StageStateView.h"

#include <cmath>
#include <string>

#include "engine/ui/Text.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

void StageStateView::Update() {
    const GamePlayService& play = GameManager::Instance().GamePlayService();
    if (auto* text = completeProgressText.Get()) {
        // Before a stage has a total (or for an empty stage) there is no share to show.
        int percent = 0;
        if (play._totalCompleteValue > 0) {
            float ratio = static_cast<float>(play._currentCompleteValue) / static_cast<float>(play._totalCompleteValue);
            percent = static_cast<int>(std::floor(ratio * 100));
        }
        text->text = std::to_string(percent) + "%";
    }
    if (auto* text = killEnemyCountText.Get()) text->text = std::to_string(play.KillEnemyCount());
}

}  // namespace Quellfort
