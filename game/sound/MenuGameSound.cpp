/*
 * Starts the looping menu music in Start, releases it in OnDestroy, and sends button and upgrade
 * sounds through the base class's shared one-shot source.
 */
#include "game/sound/MenuGameSound.h"

namespace Quellfort {

void MenuGameSound::Awake() {
    GameSoundBase::Awake();
    _instance = this;
}

void MenuGameSound::Start() {
    _battleBackgroudAudio = CreateSimpleAudio(menuBackgroundAudioClip, true);
    PlaySimpleAudio(*_battleBackgroudAudio, 1.0f);
}

void MenuGameSound::OnDestroy() {
    if (_battleBackgroudAudio) _battleBackgroudAudio->Destroy();
    _battleBackgroudAudio.reset();
    // A newer instance that has already taken over the pointer is left in place.
    if (_instance == this) _instance = nullptr;
}

void MenuGameSound::PlayButton5() { PlaySingleAudio(button5AudioClip); }
void MenuGameSound::PlayStrengthen() { PlaySingleAudio(strengthenAudioClip); }

}  // namespace Quellfort
