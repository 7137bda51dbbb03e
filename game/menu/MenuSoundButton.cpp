/*
 * Adds a click handler to the button beside it once at start; the sound player is looked up on
 * each click, so a click without one is silent.
 */
#include "game/menu/MenuSoundButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/sound/MenuGameSound.h"

namespace Quellfort {

void MenuSoundButton::Start() {
    if (auto* button = GetComponent<Engine::Button>()) {
        button->onClick.Add([] {
            if (MenuGameSound* sound = MenuGameSound::Instance()) sound->PlayButton5();
        });
    }
}

}  // namespace Quellfort
