#pragma once
// The full-screen card the offline rewarded-video service shows as its "video": a dark backdrop, a countdown of
// the video's length in real time (so it runs while the game is paused), and a close button. Watching to the end
// raises Finished; the close button raises ClosedEarly; a tap on the card itself raises Clicked.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Quipforge {

// Above every other canvas of the game.
inline constexpr int RewardVideoCanvasSortingOrder = 1000;

class RewardVideoCard : public Engine::Component {
public:
    Engine::Weak<Engine::Text> countdownText;
    Engine::Weak<Engine::Button> closeButton;
    Engine::Weak<Engine::Button> clickArea;

    Engine::Event<> Finished;
    Engine::Event<> ClosedEarly;
    Engine::Event<> Clicked;

    // Starts the countdown; without `closable` the close button is hidden and the video always plays out.
    void Play(float seconds, bool closable);
    bool playing() const { return _playing; }

    // "5秒后获得奖励" for 4.2 seconds left: whole seconds, rounded up.
    static std::string CountdownText(double remainingSeconds);

    void Awake() override;

private:
    Engine::Routine Countdown(float seconds);
    void CloseEarly();

    bool _playing = false;
};

Engine::TemplateOf<RewardVideoCard> RewardVideoCardTemplate();

}  // namespace Quipforge
