#pragma once
// The window game's sound: the audio device opened at start-up with the sound bank in its mixer, so every audio
// service made from then on (the battle's, the menu's) plays through it. Headless runs and screenshots never
// call this and keep the recording backend.
#include <future>
#include <memory>

namespace Engine {
class SdlAudioDevice;
}

namespace Quellfort::App {

// While it lives, new audio services play through the device; it closes the device when it goes.
// The bank is built on a thread of its own while the window opens; the first audio service waits for it, so no
// scene starts its music before the clips are there.
class SoundOutput {
public:
    SoundOutput(std::unique_ptr<Engine::SdlAudioDevice> device, std::shared_future<void> bankReady);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

private:
    std::unique_ptr<Engine::SdlAudioDevice> _device;
    std::shared_future<void> _bankReady;
};

// Opens the device (one log line names it) and starts building the bank. Null, after one log line, when `mute`
// is set, there is no audio device or it fails to open: the game then runs silent. Call it before opening the
// window, so the bank is made while the window and its renderer start.
std::unique_ptr<SoundOutput> OpenSoundOutput(bool mute);

}  // namespace Quellfort::App
