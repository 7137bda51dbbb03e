#pragma once
// The sound device: SDL2 opens the system's audio output (16-bit stereo at the mixer's rate; SDL converts to
// what the device takes) and its audio thread renders the engine's Mixer into every buffer it plays. The mixer is shared: audio services reach it
// through MixerBackend (see Backend()). While the device is open it holds SDL's audio subsystem; closing it
// stops the thread before the mixer can go. Nothing of the game runs on the audio thread.
#include <memory>
#include <string>

#include "engine/audio/IAudioBackend.h"
#include "engine/audio/Mixer.h"

namespace Engine {

class SdlAudioDevice {
public:
    struct Options {
        int bufferFrames = 1024;  // about 21 ms at 48 kHz
    };

    // Opens the default output for `mixer`; null with the reason in `error` when there is no device or it fails.
    static std::unique_ptr<SdlAudioDevice> Open(std::shared_ptr<Mixer> mixer, const Options& options,
                                                std::string& error);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    Mixer& mixer() { return *_mixer; }
    // A backend for one audio service over this device's mixer.
    std::unique_ptr<IAudioBackend> Backend() const;
    // The driver, rate and buffer, for the log.
    const std::string& Describe() const { return _description; }

private:
    explicit SdlAudioDevice(std::shared_ptr<Mixer> mixer);
    static void Fill(void* device, unsigned char* stream, int bytes);

    std::shared_ptr<Mixer> _mixer;
    std::string _description;
    unsigned _deviceId = 0;  // SDL_AudioDeviceID; 0 while none is open
};

}  // namespace Engine
