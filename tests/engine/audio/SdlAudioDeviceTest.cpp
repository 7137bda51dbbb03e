// The sound device over SDL2's audio device: it opens on the dummy driver (as in CI) and plays what services send, and a
// driver that does not exist gives a reason instead of a crash or a hang. Timing of the audio thread is not
// checked here: what is mixed is checked on the mixer itself, sample by sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/sdl/SdlAudioDevice.h"

namespace Engine {
namespace {

// Sets SDL's audio driver for one test, and puts the old one back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (_old.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
    }

private:
    std::string _old;
};

PcmClip Tone() {
    PcmClip clip;
    clip.samples.assign(4800, 0.25f);
    return clip;
}

TEST(SdlAudioDevice, OpensOnTheDummyDriverAndServicesMadeThenPlayThroughIt) {
    AudioDriver driver("dummy");
    auto mixer = std::make_shared<Mixer>();
    mixer->RegisterClip("tone", Tone());
    std::string error;
    auto device = SdlAudioDevice::Open(mixer, {}, error);
    ASSERT_TRUE(device) << error;
    EXPECT_NE(device->Describe().find("dummy driver, 48000 Hz"), std::string::npos) << device->Describe();

    AudioService::UseDevice([&device] { return device->Backend(); });
    {
        AudioService audio;
        EXPECT_EQ(audio.recording(), nullptr);
        audio.PlayOneShot({"tone", 0.1f}, 1);
        const int channel = audio.OpenChannel();
        audio.PlayChannel(channel, {"tone", 0.1f}, 0.5f, true);
        EXPECT_TRUE(mixer->ChannelPlaying(channel));
        EXPECT_EQ(mixer->stats().oneShotsStarted, 1);
    }
    AudioService::UseDevice({});
    EXPECT_NE(AudioService().recording(), nullptr);
    device.reset();  // closes without waiting on anything
    // And opens again afterwards, as a second game start in one process would.
    device = SdlAudioDevice::Open(mixer, {}, error);
    EXPECT_TRUE(device) << error;
}

TEST(SdlAudioDevice, ADriverThatIsNotThereGivesTheReason) {
    AudioDriver driver("no-such-driver");
    std::string error;
    auto device = SdlAudioDevice::Open(std::make_shared<Mixer>(), {}, error);
    EXPECT_FALSE(device);
    EXPECT_NE(error.find("no audio driver"), std::string::npos) << error;
}

}  // namespace
}  // namespace Engine
