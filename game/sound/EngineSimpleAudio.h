#pragma once
// A long-running sound on an engine audio source. The source lives on a scene object "SimpleAudio" created
// under the given parent on the first Play (a sound never played creates nothing) and destroyed by Destroy();
// once the parent is gone, Play creates nothing.
#include "engine/audio/AudioClip.h"
#include "engine/core/Weak.h"
#include "game/sound/ISimpleAudio.h"

namespace Engine {
class AudioSource;
class GameObject;
class Transform;
}  // namespace Engine

namespace Quellfort {

class EngineSimpleAudio : public ISimpleAudio {
public:
    EngineSimpleAudio(Engine::Transform& audioParent, Engine::AudioClip audioClip, bool loop);

    void Play(bool mute, float volume) override;
    void Stop() override;
    void SetMute(bool mute) override;
    void Destroy() override;

    // The source once created by the first Play (null before it and after Destroy).
    Engine::AudioSource* audioSource() const { return _audioSource.Get(); }

private:
    void CreateAudioSource(float volume);

    Engine::Weak<Engine::GameObject> _audioParent;
    Engine::AudioClip _audioClip;
    bool _loop;
    Engine::Weak<Engine::AudioSource> _audioSource;
};

}  // namespace Quellfort
