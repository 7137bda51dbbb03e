#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

float ClampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

AudioService::AudioService() : AudioService(std::make_unique<RecordingAudioBackend>()) {}

AudioService::AudioService(std::unique_ptr<IAudioBackend> backend) : _backend(std::move(backend)) {
    if (!_backend) throw std::invalid_argument("AudioService needs a backend");
    _recording = dynamic_cast<RecordingAudioBackend*>(_backend.get());
}

AudioService::~AudioService() = default;

AudioService* AudioService::Find() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetService<AudioService>() : nullptr;
}

void AudioService::SetMasterVolume(float volume) {
    _masterVolume = ClampVolume(volume);
    _backend->SetMasterVolume(_masterVolume);
}

void AudioService::SetMasterMute(bool mute) {
    _masterMute = mute;
    _backend->SetMasterMute(mute);
}

void AudioService::PlayOneShot(const AudioClip& clip, float volume) {
    if (clip.empty()) {
        Log::Warning("AudioService: one-shot without a clip skipped");
        return;
    }
    _backend->PlayOneShot(clip, ClampVolume(volume));
}

int AudioService::OpenChannel() { return _backend->OpenChannel(); }

void AudioService::CloseChannel(int channel) { _backend->CloseChannel(channel); }

void AudioService::PlayChannel(int channel, const AudioClip& clip, float volume, bool loop) {
    _backend->PlayChannel(channel, clip, ClampVolume(volume), loop);
}

void AudioService::StopChannel(int channel) { _backend->StopChannel(channel); }

void AudioService::SetChannelVolume(int channel, float volume) {
    _backend->SetChannelVolume(channel, ClampVolume(volume));
}

void AudioService::SetChannelMute(int channel, bool mute) { _backend->SetChannelMute(channel, mute); }

}  // namespace Engine
