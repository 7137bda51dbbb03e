#pragma once
// The audio service: the one way game code reaches the sound device. Add it to the runtime when the game starts:
//   runtime.AddService<Engine::AudioService>();                       // headless: records every call
//   runtime.AddService<Engine::AudioService>(std::move(deviceBackend)); // a real device
// It clamps volumes to 0..1, skips clips without a name (with a warning), keeps the master volume and mute,
// and hands everything else to its backend. A new service starts at the player's levels from the settings
// (AudioSettings) when they are defined; SetLevels changes them live. Audio sources reach it through Find(); without a service in the
// runtime they keep their state and nothing is heard. 3D attenuation is the game's business: volumes arrive
// here already scaled.
#include <functional>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLevels.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/core/Runtime.h"

namespace Engine {

class RecordingAudioBackend;

class AudioService : public RuntimeService {
public:
    // With the backend of the device the process opened (UseDevice), else a RecordingAudioBackend.
    AudioService();
    explicit AudioService(std::unique_ptr<IAudioBackend> backend);
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // The service of the current runtime, or null.
    static AudioService* Find();

    // Makes services created from now on with the plain constructor use backends from `makeBackend` (the
    // sound device the game opened at start-up); an empty function goes back to recording.
    using BackendFactory = std::function<std::unique_ptr<IAudioBackend>()>;
    static void UseDevice(BackendFactory makeBackend);

    IAudioBackend& backend() { return *_backend; }
    // The backend when it is the recording one, else null.
    RecordingAudioBackend* recording() const { return _recording; }

    float masterVolume() const { return _levels.master; }
    void SetMasterVolume(float volume);
    bool masterMute() const { return _levels.mute; }
    void SetMasterMute(bool mute);
    float groupVolume(AudioGroup group) const { return _levels.Group(group); }
    void SetGroupVolume(AudioGroup group, float volume);
    const AudioLevels& levels() const { return _levels; }
    // Master, effects and music volumes and mute at once; reaches what plays at once.
    void SetLevels(const AudioLevels& levels);

    // While the window is out of focus (the runtime's input says so) the output is silent, on top of the
    // player's mute; it sounds again once the focus is back, whatever the game's pause does.
    bool silencedByFocus() const { return _silencedByFocus; }
    void OnUpdate(float deltaTime) override;

    // A fire-and-forget sound on a free channel; `pan` from -1 (left) to +1 (right).
    void PlayOneShot(const AudioClip& clip, float volume, float pan = 0);

    // Channels of audio sources (see IAudioBackend).
    int OpenChannel();
    void CloseChannel(int channel);
    void PlayChannel(int channel, const AudioClip& clip, float volume, bool loop);
    void StopChannel(int channel);
    void SetChannelVolume(int channel, float volume);
    void SetChannelMute(int channel, bool mute);

private:
    std::unique_ptr<IAudioBackend> _backend;
    RecordingAudioBackend* _recording = nullptr;
    AudioLevels _levels{1.0f, 1.0f, 1.0f, false};
    bool _silencedByFocus = false;
};

}  // namespace Engine
