#pragma once
// One item of the stage list: blank, locked, passed (number and stars) or open (number). A tap on an unlocked
// item that shows a stage calls EnterStage with the stage's category and number.
#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/StageConfig.h"

namespace Quellfort {

class StageSelectItem : public Engine::Component {
public:
    Engine::Weak<Engine::GameObject> content;  // everything the item shows; hidden for a blank item
    Engine::Weak<Engine::Image> starRawImage;
    Engine::Weak<Engine::GameObject> lockGameObject;
    Engine::Weak<Engine::GameObject> passedGameObj;
    Engine::Weak<Engine::Text> passedStageNumText;
    Engine::Weak<Engine::GameObject> notPassedGameObj;
    Engine::Weak<Engine::Text> notPassedStageNumText;
    std::array<Engine::Weak<Engine::Image>, 3> stars;
    Engine::Color starOnColor{1.0f, 0.82f, 0.2f, 1.0f};
    Engine::Color starOffColor{0.3f, 0.3f, 0.34f, 1.0f};

    std::function<void(StageCategory, int)> EnterStage;

    void SetBlank();
    void SetInfo(const StageConfig::StageInfo& stageInfo, bool isPassed, int startCount, bool isLocked);
    // The item's button: enters the stage unless it is locked, blank or has nowhere to go.
    void OnSelect();

    const StageConfig::StageInfo* StageInfo() const { return _stageInfo; }
    bool IsLocked() const { return _isLocked; }

private:
    void TintStars(int starCount);

    const StageConfig::StageInfo* _stageInfo = nullptr;
    bool _isLocked = false;
};

}  // namespace Quellfort
