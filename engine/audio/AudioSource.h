#pragma once
// A sound emitter on a scene object. It plays its `clip` once or in a loop on a channel of its own (opened on
// the first Play, closed when the source is destroyed), at its volume and mute, which reach a playing clip at
// once; PlayOneShot plays any clip on top, through the device's free channels, any number overlapping.
// With `playOnAwake` the clip starts whenever the source is enabled; disabling the source stops it. A clip
// played once ends after its duration of real time (sound goes on while game time is paused). Volumes are
// plain 0..1: distance attenuation is computed by the caller.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioService;

class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;        // read when Play starts the clip
    bool playOnAwake = true;  // set false before the source is enabled (or build it in a template)

    float volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool mute() const { return _mute; }
    // A muted source goes on playing silently and skips one-shots.
    void SetMute(bool mute);

    // Starts `clip` from its beginning (restarting it if it plays); nothing without a clip.
    void Play();
    // Stops the clip if it plays.
    void Stop();
    // Plays `oneShotClip` once at volumeScale × volume, overlapping whatever plays; not while muted. `pan`
    // places it from -1 (left) to +1 (right); see StereoPan.
    void PlayOneShot(const AudioClip& oneShotClip, float volumeScale = 1.0f, float pan = 0.0f);
    // The clip started by Play is still playing (one-shots do not count).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The service's channel for this source, opened on first use; -1 without a service.
    int Channel(AudioService& service);

    float _volume = 1;
    bool _mute = false;
    bool _playing = false;
    bool _playingLoop = false;
    float _playingDuration = 0;
    double _startRealTime = 0;
    int _channel = -1;
};

}  // namespace Engine
