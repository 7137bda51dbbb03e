#pragma once
// The result of a battle: "胜利" or "失败", the stars, the ability-point growth, and the next-stage or restart
// button and the way back to the main menu.
#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Color.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Quellfort {

class GameOverAbilityPointView;

class GameOverDialog : public Engine::Component {
public:
    Engine::Weak<Engine::Text> titleText;
    Engine::Weak<Engine::GameObject> winTitle;
    Engine::Weak<Engine::GameObject> loseTitle;
    Engine::Weak<Engine::GameObject> nextStageButton;
    Engine::Weak<Engine::GameObject> restartStageButton;
    GameOverAbilityPointView* gameOverAbilityPointView = nullptr;
    std::array<Engine::Weak<Engine::Image>, 3> stars;
    Engine::Color starOnColor{1, 0.85f, 0.2f, 1};
    Engine::Color starOffColor{0.3f, 0.3f, 0.3f, 1};

    void Win(int starCount, int addedAbilityPoint, float growthRatioBefore, float growthRatioAfter,
             bool hasNextStageNum, std::function<void()> startNextStageAction,
             std::function<void()> restartStageAction);
    void Lose(int addedAbilityPoint, float growthRatioBefore, float growthRatioAfter,
              std::function<void()> restartStageAction);

    void OnNextStageButtonClick();
    void OnRestartStageButtonClick();
    void OnBackButtonClick();

    // Watching the battle again: the program sets the action where it can play a replay (the window game); the
    // result shows "观看回放" and the speed button only while it is set, and a click hands over the speed chosen.
    static std::function<void(int speed)>& WatchReplayAction();
    Engine::Weak<Engine::GameObject> watchReplayButton;
    Engine::Weak<Engine::GameObject> replaySpeedButton;
    Engine::Weak<Engine::Text> replaySpeedText;
    void OnWatchReplayButtonClick();
    void OnReplaySpeedButtonClick();  // 1× → 2× → 4× → 1×
    int ReplaySpeed() const { return _replaySpeed; }

private:
    void TintStars(int starCount);
    void Open();
    void Close();

    std::function<void()> _startNextStageAction;
    std::function<void()> _restartStageAction;
    int _replaySpeed = 1;
};

}  // namespace Quellfort
