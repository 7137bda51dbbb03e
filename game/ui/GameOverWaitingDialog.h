#pragma once
// The continue offer after the first loss of a battle: watch a rewarded video to go on, or give up. It is modal
// (the back key cannot close it), every Show starts from Timeout, and it closes itself with Timeout when its 10
// seconds of real time run out unanswered, so a battle always reaches its result. Once the player starts a
// video the count-down stops: the answer is then the video's reward or a later give-up.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class Text;
}

namespace Quellfort {

class GameOverWaitingDialog : public Engine::Component {
public:
    enum class GameOverWaitingResultState { Timeout = 0, UserChooseGoOn = 1, UserChooseGiveUp = 2 };

    static constexpr float WAITING_SECONDS = 10.0f;
    static constexpr const char* REWARD_SOURCE = "复活";

    Engine::Weak<Engine::Text> countDownText;

    GameOverWaitingResultState ResultState() const { return _resultState; }
    // A rewarded video was started from this showing and the count-down is stopped.
    bool WatchingVideo() const { return _watchingVideo; }

    void Show();
    void OnGoOnButtonClick();
    void OnGiveUpButtonClick();

    // Counts down in real time and closes with Timeout at the end.
    void Update() override;

private:
    void Close();
    void RefreshCountDown(float secondsLeft);

    bool IsOpen() const;

    float _waitingEndTime = 0;
    GameOverWaitingResultState _resultState = GameOverWaitingResultState::Timeout;
    bool _watchingVideo = false;
    // Counts the showings, so that a reward arriving after its showing has closed changes nothing.
    int _showCount = 0;
};

}  // namespace Quellfort
