/*
 * SetInfo stores the start and end values and the start time, and Update then derives the bar and
 * the text from the elapsed time alone, so skipped frames do not change where it ends.
 */
#include "game/ui/GameOverAbilityPointView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quellfort {

namespace {
constexpr const char* ABILITY_POINT_PREFIX = "能力点数+";
}

void GameOverAbilityPointView::SetInfo(int addedAbilityPoint, float growthRatioBefore, float growthRatioAfter) {
    _ratioValueBefore = growthRatioBefore;
    // Whole points and the remaining share become one number, so a single interpolation covers
    // every wrap.
    _ratioValueAfter = static_cast<float>(addedAbilityPoint) + growthRatioAfter;
    if (auto* image = abilityPointFillImage.Get()) image->SetFillAmount(growthRatioBefore);
    _gameOverTimestamp = Engine::Time::RealTime();
    if (auto* text = abilityPointText.Get()) text->text.clear();
}

void GameOverAbilityPointView::Update() {
    // Real time: the bar runs at its own pace whatever the game-time scale.
    float t = std::clamp((Engine::Time::RealTime() - _gameOverTimestamp) / RATIO_CHANGE_DURATION, 0.0f, 1.0f);
    // From 0.6 with 2 points added and 0.3 left over, the end is 2.3: halfway the value is 1.45,
    // so the bar shows 0.45 and the text counts 1.
    float value = _ratioValueBefore + (_ratioValueAfter - _ratioValueBefore) * t;
    float wholePoints = std::floor(value);
    if (auto* image = abilityPointFillImage.Get()) image->SetFillAmount(value - wholePoints);
    if (value >= 1) {
        if (auto* text = abilityPointText.Get()) {
            text->text = ABILITY_POINT_PREFIX + std::to_string(static_cast<long long>(wholePoints));
        }
    }
}

}  // namespace Quellfort
