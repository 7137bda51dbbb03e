#pragma once
// The base of the scene's sound component: one engine audio source on the same object plays every short sound
// as a one-shot, and long-running sounds are made as ISimpleAudio objects hanging under this object. One-shots
// follow GameManager::Instance().Mute by themselves (none is started while it is set).
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/sound/ISimpleAudio.h"

namespace Engine {
class AudioSource;
}

namespace Quellfort {

class GameSoundBase : public Engine::Component {
public:
    // The audio source on the same object (found, or added if the object has none, in Awake).
    Engine::AudioSource* audioSource = nullptr;

    void Awake() override;

protected:
    // A long-running sound whose audio object will hang under this component's object.
    std::unique_ptr<ISimpleAudio> CreateSimpleAudio(const Engine::AudioClip& audioClip, bool loop);
    // One-shot through audioSource at volume 1 (or the given volume), unless the game is muted.
    void PlaySingleAudio(const Engine::AudioClip& audioClip);
    void PlaySingleAudio(const Engine::AudioClip& audioClip, float volume);
    // A one-shot placed between the speakers: pan -1 left .. +1 right.
    void PlaySingleAudio(const Engine::AudioClip& audioClip, float volume, float pan);
    // simpleAudio.Play(GameManager's mute, volume).
    static void PlaySimpleAudio(ISimpleAudio& simpleAudio, float volume);
    // Plays as above when volume is at least minVolume; otherwise sets the game's mute state and stops it.
    static void PlaySimpleAudio(ISimpleAudio& simpleAudio, float volume, float minVolume);
};

}  // namespace Quellfort
