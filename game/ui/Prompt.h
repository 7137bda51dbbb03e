#pragma once
// The scene's short message that hides itself after a number of seconds of game time (so it stays up while
// the game is paused). A modal prompt blocks touches to everything below it; a normal one lets them through.
// A new Show while a prompt is visible replaces its text and restarts its time.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/ui/Text.h"

namespace Kiv::Common {

class Prompt : public Engine::Component {
public:
    static constexpr float NormalSeconds = 1.6f;
    static constexpr float InfoSeconds = 2.0f;
    static constexpr float ModelSeconds = 3.0f;

    Engine::Weak<Engine::Text> textPromptMessage;

    void Show(const std::string& promptMessage, bool modal, float durationInS);
    void ShowNormal(const std::string& promptMessage) { Show(promptMessage, false, NormalSeconds); }
    void ShowInfo(const std::string& promptMessage) { Show(promptMessage, false, InfoSeconds); }
    void ShowModel(const std::string& promptMessage) { Show(promptMessage, true, ModelSeconds); }
    void Hide();

    // Seconds of game time left before the prompt hides itself.
    float surplusTime() const { return _surplusTime; }

    void Update() override;

private:
    float _surplusTime = 0;
};

}  // namespace Kiv::Common
