#pragma once
// The audio service: the one way game code reaches the sound device. Add it to the runtime when the game starts:
//   runtime.AddService<Engine::AudioService>();                       // headless: records every call
//   runtime.AddService<Engine::AudioService>(std::move(deviceBackend)); // a real device
// It clamps volumes to 0..1, skips clips without a name (with a warning), keeps the master volume and mute,
// and hands everything else to its backend. Audio sources reach it through Find(); without a service in the
// runtime they keep their state and nothing is heard. 3D attenuation is the game's business: volumes arrive
// here already scaled.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/core/Runtime.h"

namespace Engine {

class RecordingAudioBackend;

class AudioService : public RuntimeService {
public:
    AudioService();  // with a RecordingAudioBackend
    explicit AudioService(std::unique_ptr<IAudioBackend> backend);
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // The service of the current runtime, or null.
    static AudioService* Find();

    IAudioBackend& backend() { return *_backend; }
    // The backend when it is the recording one, else null.
    RecordingAudioBackend* recording() const { return _recording; }

    float masterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);
    bool masterMute() const { return _masterMute; }
    void SetMasterMute(bool mute);

    // A fire-and-forget sound on a free channel.
    void PlayOneShot(const AudioClip& clip, float volume);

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
    float _masterVolume = 1;
    bool _masterMute = false;
};

}  // namespace Engine
