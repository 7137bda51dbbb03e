#include "game/ui/hud/EnemyCountBar.h"

#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayService.h"

namespace Quellfort {

void EnemyCountBar::Update() {
    if (auto* image = barImage.Get()) {
        image->SetFillAmount(GameManager::Instance().GamePlayService().SurplusEnemyCountRatio());
    }
}

}  // namespace Quellfort
