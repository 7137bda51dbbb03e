#pragma once
// The window game's sound: the audio device opened at start-up with the sound bank in its mixer, so every audio
// service made from then on (the battle's, the menu's) plays through it. Headless runs and screenshots never
// call this and keep the recording backend.
#include <chrono>
#include <memory>
#include <string>

namespace Engine {
class SdlAudioDevice;
}

namespace Quellfort::App {

// While it lives, new audio services play through the device; it closes the device when it goes.
class SoundOutput {
public:
    explicit SoundOutput(std::unique_ptr<Engine::SdlAudioDevice> device);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

private:
    std::unique_ptr<Engine::SdlAudioDevice> _device;
};

// Opens the device and builds the bank (one log line says how, and how long the bank took). Null, after one log
// line, when `mute` is set, there is no audio device or it fails to open: the game then runs silent.
std::unique_ptr<SoundOutput> OpenSoundOutput(bool mute);

}  // namespace Quellfort::App
