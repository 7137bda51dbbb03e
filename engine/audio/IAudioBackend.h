#pragma once
// What a sound device does for the audio service. One-shots are fire-and-forget on any free channel of the
// device; an audio source holds a channel of its own, on which it plays its clip once or in a loop and whose
// volume and mute it changes while the clip plays. Volumes are 0..1 (the service clamps them); the master volume
// and mute apply on top of every channel and one-shot. The device's channel numbers are its own: the service
// only passes back what OpenChannel returned.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLevels.h"

namespace Engine {

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // Plays `clip` once at `volume` on a free channel; it may overlap any number of other sounds. `pan` places
    // it between the left (-1) and the right (+1) speaker; 0 is the middle.
    virtual void PlayOneShot(const AudioClip& clip, float volume, float pan) = 0;

    // Reserves a channel for one audio source (volume 1, not muted, silent); CloseChannel stops and frees it.
    virtual int OpenChannel() = 0;
    virtual void CloseChannel(int channel) = 0;
    // Starts `clip` from its beginning on the channel (replacing what it played), once or looped.
    virtual void PlayChannel(int channel, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void StopChannel(int channel) = 0;
    virtual void SetChannelVolume(int channel, float volume) = 0;
    // A muted channel goes on playing silently; unmuting makes the rest of the clip heard.
    virtual void SetChannelMute(int channel, bool mute) = 0;

    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetMasterMute(bool mute) = 0;
    // The volume of every clip of one group (a device knows each clip's group from its sound data).
    virtual void SetGroupVolume(AudioGroup group, float volume) = 0;
};

}  // namespace Engine
