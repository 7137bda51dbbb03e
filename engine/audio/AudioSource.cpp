/*
 * Keeps the source's volume, mute and play state here and passes changes on once a service is
 * found and a channel is open. Play opens that channel through Channel(), and the other methods
 * reuse its number until OnDestroy gives it back. Whether the clip still runs is worked out from
 * its start time and duration, without asking the service, so a source behaves the same with no
 * service at all.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioService.h"
#include "engine/core/Time.h"

namespace Engine {

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == _volume) return;
    _volume = volume;
    AudioService* service = AudioService::Find();
    if (service && _channel >= 0) service->SetChannelVolume(_channel, _volume);
}

void AudioSource::SetMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    AudioService* service = AudioService::Find();
    if (service && _channel >= 0) service->SetChannelMute(_channel, _mute);
}

int AudioSource::Channel(AudioService& service) {
    if (_channel < 0) {
        _channel = service.OpenChannel();
        // SetMute can only store the flag while there is no channel, so it is applied here; the
        // volume goes along with each PlayChannel.
        if (_mute) service.SetChannelMute(_channel, true);
    }
    return _channel;
}

void AudioSource::Play() {
    if (clip.empty()) return;
    if (AudioService* service = AudioService::Find()) service->PlayChannel(Channel(*service), clip, _volume, loop);
    _playing = true;
    // loop and clip are public and may change during playback, so isPlaying works from copies
    // taken at the start.
    _playingLoop = loop;
    _playingDuration = clip.duration;
    _startRealTime = Time::RealTimeExact();
}

void AudioSource::Stop() {
    if (!isPlaying()) return;
    _playing = false;
    AudioService* service = AudioService::Find();
    if (service && _channel >= 0) service->StopChannel(_channel);
}

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale, float pan) {
    if (_mute) return;
    if (AudioService* service = AudioService::Find()) service->PlayOneShot(oneShotClip, volumeScale * _volume, pan);
}

bool AudioSource::isPlaying() const {
    if (!_playing) return false;
    return _playingLoop || Time::RealTimeExact() < _startRealTime + _playingDuration;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    AudioService* service = AudioService::Find();
    if (service && _channel >= 0) service->CloseChannel(_channel);
    _channel = -1;
}

}  // namespace Engine
