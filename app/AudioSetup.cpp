#include "app/AudioSetup.h"

#include "engine/audio/AudioService.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "game/content/sound/SoundBank.h"

namespace Quellfort::App {

SoundOutput::SoundOutput(std::unique_ptr<Engine::SdlAudioDevice> device) : _device(std::move(device)) {
    Engine::SdlAudioDevice* open = _device.get();
    Engine::AudioService::UseDevice([open] { return open->Backend(); });
}

// Services made later record again; the services of this device went with their runtimes before this.
SoundOutput::~SoundOutput() { Engine::AudioService::UseDevice({}); }

std::unique_ptr<SoundOutput> OpenSoundOutput(bool mute) {
    if (mute) {
        Engine::Log::Info("audio: muted (--mute); the game runs silent");
        return nullptr;
    }
    auto mixer = std::make_shared<Engine::Mixer>();
    std::string error;
    auto device = Engine::SdlAudioDevice::Open(mixer, {}, error);
    if (!device) {
        Engine::Log::Warning("audio: " + error + "; the game runs silent");
        return nullptr;
    }
    const auto started = std::chrono::steady_clock::now();
    Content::RegisterSoundBank(*mixer, Content::BuildSoundBank());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Engine::Log::Info(Engine::Log::Format(device->Describe(), "; sound bank built in ", static_cast<int>(ms), " ms"));
    return std::make_unique<SoundOutput>(std::move(device));
}

}  // namespace Quellfort::App
