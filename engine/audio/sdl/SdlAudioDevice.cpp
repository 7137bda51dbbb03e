#include "engine/audio/sdl/SdlAudioDevice.h"

#include <cstdint>
#include <cstring>

#include "engine/audio/MixerBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlLibrary.h"

namespace Engine {

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<Mixer> mixer) : _mixer(std::move(mixer)) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::shared_ptr<Mixer> mixer, const Options& options,
                                                     std::string& error) {
    if (!mixer) {
        error = "no mixer";
        return nullptr;
    }
    std::string why;
    if (!LoadSdl(&why)) {
        error = "cannot load SDL2: " + why;
        return nullptr;
    }
    const SdlApi& sdl = Sdl();
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver: ") + sdl.GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(std::move(mixer)));
    // No changes allowed: SDL converts to the device, the mixer always renders 16-bit stereo at its own rate.
    SDL_AudioSpec wanted{};
    wanted.freq = device->_mixer->sampleRate();
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(options.bufferFrames);
    wanted.callback = &SdlAudioDevice::Fill;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    device->_deviceId = sdl.OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device->_deviceId == 0) {
        error = std::string("cannot open the audio device: ") + sdl.GetError();
        sdl.QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = sdl.GetCurrentAudioDriver();
    device->_description = Log::Format("audio: ", driver ? driver : "?", " driver, ", device->_mixer->sampleRate(),
                                       " Hz stereo, ", options.bufferFrames, "-frame buffer");
    sdl.PauseAudioDevice(device->_deviceId, 0);  // start playing: the callback renders from now on
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_deviceId == 0) return;
    // Closing waits for the audio thread to leave the callback, so the mixer outlives its last buffer.
    Sdl().CloseAudioDevice(_deviceId);
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<IAudioBackend> SdlAudioDevice::Backend() const { return std::make_unique<MixerBackend>(_mixer); }

// On the audio thread: render the mixer into the device's buffer (16-bit stereo frames).
void SdlAudioDevice::Fill(void* device, unsigned char* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(device);
    const int frames = bytes / static_cast<int>(2 * sizeof(std::int16_t));
    self->_mixer->RenderS16(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace Engine
