/*
 * Shows a message and counts its remaining time down in Update, hiding the object when the time
 * runs out.
 */
#include "game/ui/Prompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/core/SceneUtils.h"

namespace Kiv::Common {

void Prompt::Show(const std::string& promptMessage, bool modal, float durationInS) {
    gameObject().SetActive(true);
    if (textPromptMessage) textPromptMessage->text = Kiv::Utils::NoBreakingSpaceUtils::ReplaceSpace(promptMessage);
    // The same graphics serve modal and normal prompts in turn, so the flag is written again at
    // each Show.
    for (Engine::Graphic* graphic : gameObject().GetComponentsInChildren<Engine::Graphic>())
        graphic->raycastTarget = modal;
    _surplusTime = durationInS;
}

void Prompt::Hide() { gameObject().SetActive(false); }

void Prompt::Update() {
    // Zero or less means that no count-down is running.
    if (_surplusTime <= 0) return;
    _surplusTime -= Engine::Time::DeltaTime();
    if (_surplusTime <= 0 && gameObject().activeSelf()) Hide();
}

}  // namespace Kiv::Common
