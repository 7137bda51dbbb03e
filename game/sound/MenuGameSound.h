#pragma once
// Every sound of the main menu scene: the menu music loop (started before the first frame, muted while
// GameManager::Instance().Mute is set) and the one-shots of the buttons and of an ability upgrade.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "game/sound/GameSoundBase.h"

namespace Quellfort {

class MenuGameSound : public GameSoundBase {
public:
    // The menu scene's sound from its creation until it is destroyed; null without one.
    static MenuGameSound* Instance() { return _instance; }

    Engine::AudioClip menuBackgroundAudioClip;  // looped
    Engine::AudioClip button5AudioClip;         // button click
    Engine::AudioClip strengthenAudioClip;      // ability upgraded

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayButton5();
    void PlayStrengthen();

private:
    static inline MenuGameSound* _instance = nullptr;
    std::unique_ptr<ISimpleAudio> _battleBackgroudAudio;
};

}  // namespace Quellfort
