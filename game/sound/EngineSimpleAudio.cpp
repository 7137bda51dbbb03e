/*
 * Wraps one audio source that is built when first played and reached only through weak handles. If
 * the source disappears while the parent lives, the next Play builds another; the remaining calls
 * do nothing without a source.
 */
#include "game/sound/EngineSimpleAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

namespace Quellfort {

EngineSimpleAudio::EngineSimpleAudio(Engine::Transform& audioParent, Engine::AudioClip audioClip, bool loop)
    : _audioParent(audioParent.gameObject()), _audioClip(std::move(audioClip)), _loop(loop) {}

void EngineSimpleAudio::CreateAudioSource(float volume) {
    Engine::GameObject* parent = _audioParent.Get();
    if (!parent) return;
    // One build, so the source is enabled with its clip and settings already in place.
    Engine::Runtime::Current().Build([&] {
        Engine::GameObject& object = Engine::GameObject::Create("SimpleAudio", &parent->transform());
        auto& source = object.AddComponent<Engine::AudioSource>();
        source.playOnAwake = false;
        source.loop = _loop;
        source.clip = _audioClip;
        source.SetVolume(volume);
        _audioSource = &source;
    });
}

void EngineSimpleAudio::Play(bool mute, float volume) {
    if (!_audioSource)
        CreateAudioSource(volume);
    else
        _audioSource->SetVolume(volume);
    // Looked up again because creation does nothing once the parent is gone.
    Engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    // The mute state is applied before starting, so a muted sound is not heard even briefly.
    source->SetMute(mute);
    if (!source->isPlaying()) source->Play();
}

void EngineSimpleAudio::Stop() {
    if (Engine::AudioSource* source = _audioSource.Get(); source && source->isPlaying()) source->Stop();
}

void EngineSimpleAudio::SetMute(bool mute) {
    if (Engine::AudioSource* source = _audioSource.Get()) source->SetMute(mute);
}

// The whole scene object goes, not just its audio source. Clearing the handle makes a later Play
// build a new source instead of reusing the one being destroyed.
void EngineSimpleAudio::Destroy() {
    if (Engine::AudioSource* source = _audioSource.Get()) Engine::Destroy(&source->gameObject());
    _audioSource.Reset();
}

}  // namespace Quellfort
