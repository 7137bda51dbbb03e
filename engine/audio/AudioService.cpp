/*
 * Stands between game code and a sound backend, bringing volumes and pan into range before passing
 * calls on. The service keeps the player's levels itself and pushes each change to the backend.
 * Muting has two sources, the player and lost window focus, which are stored apart and combined
 * only when sent. The backend comes from the caller, from a process-wide factory, or falls back to
 * recording.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/platform/Settings.h"

namespace Engine {

namespace {

float ClampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

// A function-local static is built on first use, so UseDevice works however early it is called.
AudioService::BackendFactory& DeviceFactory() {
    static AudioService::BackendFactory factory;
    return factory;
}

// Falls back to recording both when no factory is set and when the factory returns null, so the
// plain constructor does not fail for want of a device.
std::unique_ptr<IAudioBackend> DefaultBackend() {
    if (const auto& factory = DeviceFactory()) {
        if (auto backend = factory()) return backend;
    }
    return std::make_unique<RecordingAudioBackend>();
}

}  // namespace

AudioService::AudioService() : AudioService(DefaultBackend()) {}

AudioService::AudioService(std::unique_ptr<IAudioBackend> backend) : _backend(std::move(backend)) {
    if (!_backend) throw std::invalid_argument("AudioService needs a backend");
    // A non-owning view of the same object _backend owns; null for any other backend type.
    _recording = dynamic_cast<RecordingAudioBackend*>(_backend.get());
    // If even one key is undefined, the levels stay at the member defaults, all volumes 1, and the
    // backend is sent nothing.
    if (AudioSettings::Defined(Settings::Global())) SetLevels(AudioSettings::Read(Settings::Global()));
}

void AudioService::UseDevice(BackendFactory makeBackend) { DeviceFactory() = std::move(makeBackend); }

AudioService::~AudioService() = default;

AudioService* AudioService::Find() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetService<AudioService>() : nullptr;
}

void AudioService::SetMasterVolume(float volume) {
    _levels.master = ClampVolume(volume);
    _backend->SetMasterVolume(_levels.master);
}

// Stores only the player's choice; unmuting while the window is out of focus therefore stays
// silent until OnUpdate sees the focus return.
void AudioService::SetMasterMute(bool mute) {
    _levels.mute = mute;
    _backend->SetMasterMute(mute || _silencedByFocus);
}

// Calls the backend only when the focus state flips. Without a runtime or input service the window
// counts as focused. If the player has muted, regaining focus still sends true, because the two
// are combined.
void AudioService::OnUpdate(float /*deltaTime*/) {
    Runtime* runtime = Runtime::TryCurrent();
    const InputService* input = runtime ? runtime->GetService<InputService>() : nullptr;
    const bool silenced = input && !input->hasFocus();
    if (silenced == _silencedByFocus) return;
    _silencedByFocus = silenced;
    _backend->SetMasterMute(_levels.mute || silenced);
}

void AudioService::SetGroupVolume(AudioGroup group, float volume) {
    (group == AudioGroup::Music ? _levels.music : _levels.effects) = ClampVolume(volume);
    _backend->SetGroupVolume(group, _levels.Group(group));
}

// Goes through the setters so that each value is clamped, stored and sent the same way as a single
// change.
void AudioService::SetLevels(const AudioLevels& levels) {
    SetMasterVolume(levels.master);
    SetGroupVolume(AudioGroup::Effects, levels.effects);
    SetGroupVolume(AudioGroup::Music, levels.music);
    SetMasterMute(levels.mute);
}

void AudioService::PlayOneShot(const AudioClip& clip, float volume, float pan) {
    if (clip.empty()) {
        Log::Warning("AudioService: one-shot without a clip skipped");
        return;
    }
    // Pan is limited to -1..1, so a pan of 1.8 plays fully right.
    _backend->PlayOneShot(clip, ClampVolume(volume), std::clamp(pan, -1.0f, 1.0f));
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
