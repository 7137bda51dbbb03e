#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>

#include "engine/audio/MixerBackend.h"
#include "engine/core/Log.h"

namespace Engine {

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<Mixer> mixer) : _mixer(std::move(mixer)) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::shared_ptr<Mixer> mixer, const Options& options,
                                                     std::string& error) {
    if (!mixer) {
        error = "no mixer";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver: ") + SDL_GetError();
        return nullptr;
    }
    // No changes allowed: SDL converts to the device, the mixer always renders 16-bit stereo at its own rate.
    if (Mix_OpenAudioDevice(mixer->sampleRate(), AUDIO_S16SYS, 2, options.bufferFrames, nullptr, 0) != 0) {
        error = std::string("cannot open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(std::move(mixer)));
    const char* driver = SDL_GetCurrentAudioDriver();
    device->_description = Log::Format("audio: ", driver ? driver : "?", " driver, ", device->_mixer->sampleRate(),
                                       " Hz stereo, ", options.bufferFrames, "-frame buffer");
    Mix_HookMusic(&SdlAudioDevice::Fill, device.get());
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<IAudioBackend> SdlAudioDevice::Backend() const { return std::make_unique<MixerBackend>(_mixer); }

// On the audio thread: render the mixer into the device's buffer (16-bit stereo frames).
void SdlAudioDevice::Fill(void* device, unsigned char* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(device);
    const int frames = bytes / static_cast<int>(2 * sizeof(std::int16_t));
    self->_mixer->RenderS16(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace Engine
