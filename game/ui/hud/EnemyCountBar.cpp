/*
 * Polls the play service for the surplus enemy ratio each frame, so it needs no event
 * subscription.
 */
#include "game/ui/hud/EnemyCountBar.h"

#include "engine/ui/Image.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

void EnemyCountBar::Update() {
    if (auto* image = barImage.Get()) {
        image->SetFillAmount(GameManager::Instance().GamePlayService().SurplusEnemyCountRatio());
    }
}

}  // namespace Quellfort
