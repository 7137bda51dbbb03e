#pragma once
// A long-running sound (music, the rotor loop, the plane pass) with an audio source of its own.
namespace Quellfort {

class ISimpleAudio {
public:
    virtual ~ISimpleAudio() = default;
    // Plays at `volume` with the given mute state; a sound that already plays only takes the new volume and
    // mute state and is not restarted.
    virtual void Play(bool mute, float volume) = 0;
    // Stops the sound if it plays; nothing before the first Play.
    virtual void Stop() = 0;
    // Mutes or unmutes; nothing before the first Play.
    virtual void SetMute(bool mute) = 0;
    // Destroys the sound's scene object; nothing before the first Play.
    virtual void Destroy() = 0;
};

}  // namespace Quellfort
