#pragma once
// The result dialog's ability-point growth bar: animates in real time from the balance's share before the
// battle to the share after it, wrapping at each whole point gained and counting the points in its text.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Quellfort {

class GameOverAbilityPointView : public Engine::Component {
public:
    static constexpr float RATIO_CHANGE_DURATION = 1.0f;

    Engine::Weak<Engine::Image> abilityPointFillImage;
    Engine::Weak<Engine::Text> abilityPointText;

    void SetInfo(int addedAbilityPoint, float growthRatioBefore, float growthRatioAfter);

    void Update() override;

private:
    float _ratioValueBefore = 0;
    float _ratioValueAfter = 0;
    float _gameOverTimestamp = 0;
};

}  // namespace Quellfort
