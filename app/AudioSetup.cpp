/*
 * Ties the sound device, the clip mixer and the audio services together for a window run.
 * OpenSoundOutput makes one mixer, gives it to the device and to a background task that fills it,
 * and hands device and task to a SoundOutput. That object installs a hook in AudioService which
 * waits for the task and then returns the device's backend. Its destructor takes the hook out
 * before the device is destroyed, as the hook holds a plain pointer to it.
 */
#include "app/AudioSetup.h"

#include <chrono>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "game/content/sound/SoundBank.h"

namespace Quellfort::App {

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

SoundOutput::SoundOutput(std::unique_ptr<Engine::SdlAudioDevice> device, std::shared_future<void> bankReady)
    : _device(std::move(device)), _bankReady(std::move(bankReady)) {
    Engine::SdlAudioDevice* open = _device.get();
    // The hook keeps its own copy of the future and so needs nothing from this object but the
    // device.
    std::shared_future<void> ready = _bankReady;
    Engine::AudioService::UseDevice([open, ready] {
        // A wait of zero seconds only polls, so the log line appears only when the caller is
        // really held up.
        if (ready.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            const auto waited = std::chrono::steady_clock::now();
            ready.wait();
            Engine::Log::Info(Engine::Log::Format("audio: waited ", static_cast<int>(MillisecondsSince(waited)),
                                                  " ms for the sound bank"));
        }
        ready.get();  // a failed build shows here, on the main thread
        return open->Backend();
    });
}

// Services made later record again; the services of this device went with their runtimes before this. The
// bank's thread is joined before the device (and its mixer) can go.
SoundOutput::~SoundOutput() {
    Engine::AudioService::UseDevice({});
    if (_bankReady.valid()) _bankReady.wait();
}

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
    Engine::Log::Info(device->Describe());
    // The task shares ownership of the mixer. An exception thrown in it is stored in the future
    // until get() is called.
    std::shared_future<void> bankReady = std::async(std::launch::async, [mixer] {
        Content::RegisterSoundBank(*mixer, Content::BuildSoundBank());
    }).share();
    return std::make_unique<SoundOutput>(std::move(device), std::move(bankReady));
}

}  // namespace Quellfort::App
