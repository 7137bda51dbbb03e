/*
 * Provides the two ways of playing that the scene sound classes share: one-shots through a common
 * source, and long-running sounds through ISimpleAudio. Awake must run before any one-shot, since
 * without a source they are silently skipped, so an overriding class has to call it.
 */
#include "game/sound/GameSoundBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/progression/GameManager.h"
#include "game/sound/EngineSimpleAudio.h"

namespace Quellfort {

void GameSoundBase::Awake() {
    // A source that is already assigned or found keeps its own settings; only an added one has
    // playOnAwake turned off.
    if (!audioSource) audioSource = gameObject().GetComponent<Engine::AudioSource>();
    if (!audioSource) {
        audioSource = &gameObject().AddComponent<Engine::AudioSource>();
        audioSource->playOnAwake = false;
    }
}

std::unique_ptr<ISimpleAudio> GameSoundBase::CreateSimpleAudio(const Engine::AudioClip& audioClip, bool loop) {
    return std::make_unique<EngineSimpleAudio>(transform(), audioClip, loop);
}

void GameSoundBase::PlaySingleAudio(const Engine::AudioClip& audioClip) { PlaySingleAudio(audioClip, 1.0f); }

void GameSoundBase::PlaySingleAudio(const Engine::AudioClip& audioClip, float volume) {
    PlaySingleAudio(audioClip, volume, 0.0f);
}

// The shorter overloads all end here, so the mute check lives in one place.
void GameSoundBase::PlaySingleAudio(const Engine::AudioClip& audioClip, float volume, float pan) {
    if (GameManager::Instance().Mute || !audioSource) return;
    audioSource->PlayOneShot(audioClip, volume, pan);
}

void GameSoundBase::PlaySimpleAudio(ISimpleAudio& simpleAudio, float volume) {
    simpleAudio.Play(GameManager::Instance().Mute, volume);
}

// The limit itself still plays: with a minimum of 0.1, volume 0.1 plays and 0.05 stops the sound.
void GameSoundBase::PlaySimpleAudio(ISimpleAudio& simpleAudio, float volume, float minVolume) {
    if (volume >= minVolume) {
        PlaySimpleAudio(simpleAudio, volume);
        return;
    }
    simpleAudio.SetMute(GameManager::Instance().Mute);
    simpleAudio.Stop();
}

}  // namespace Quellfort
