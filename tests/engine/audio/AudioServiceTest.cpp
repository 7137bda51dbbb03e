/*
 * Checks what the audio service passes to its backend and what it keeps to itself. The fixture
 * tests call the service or a source, then read the recording backend, which holds a log of calls
 * and, apart from it, the present state of the channels and the master output. The focus test also
 * steps the world between a focus change and its checks. The last test swaps in a text backend and
 * compares the whole list of calls, order included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Engine::Testing {
namespace {

// Volumes are clamped to 0..1: 1.7 is recorded as 1.0 and -1 as 0.0. The one-shot is recorded even
// though the master is muted. The nameless clip leaves a warning but no entry, so three entries
// remain, each stamped with frame 3 and 3 * 0.1 = 0.3 s.
TEST_F(AudioFixture, ServiceClampsRecordsMasterStateAndSkipsClipsWithoutName) {
    world.Frames(3);
    audio.SetMasterVolume(1.7f);
    audio.SetMasterMute(true);
    audio.PlayOneShot(shot, -1.0f);
    LogCapture log;
    audio.PlayOneShot(AudioClip{}, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "without a clip"), 1);

    ASSERT_EQ(record.entries().size(), 3u);
    EXPECT_EQ(record.entries()[0].kind, Kind::MasterVolume);
    EXPECT_FLOAT_EQ(record.entries()[0].volume, 1.0f);
    EXPECT_EQ(record.entries()[1].kind, Kind::MasterMute);
    EXPECT_TRUE(record.masterMute());
    EXPECT_FLOAT_EQ(record.entries()[2].volume, 0.0f);
    for (const AudioRecord& r : record.entries()) {
        EXPECT_EQ(r.frame, 3);
        EXPECT_NEAR(r.gameTime, 0.3, 1e-6);
    }
}

// Losing the window's focus silences the output on top of the player's mute; the focus back restores what the
// player chose, muted or not.
TEST_F(AudioFixture, LosingFocusSilencesTheOutputUntilTheFocusIsBack) {
    InputService& input = world.runtime().AddService<InputService>();
    for (bool playerMute : {false, true}) {
        SCOPED_TRACE(playerMute);
        audio.SetMasterMute(playerMute);
        input.FocusLost();
        world.Frame();
        EXPECT_TRUE(audio.silencedByFocus());
        EXPECT_TRUE(record.masterMute());
        // The service's masterMute() is the player's choice, while the record's is what the device
        // was told: muted by choice or by lost focus.
        EXPECT_EQ(audio.masterMute(), playerMute);
        audio.SetMasterMute(playerMute);  // the player's own switch cannot unmute an unfocused window
        EXPECT_TRUE(record.masterMute());
        input.FocusGained();
        world.Frame();
        EXPECT_FALSE(audio.silencedByFocus());
        EXPECT_EQ(record.masterMute(), playerMute);
    }
}

TEST_F(AudioFixture, ClearForgetsTheCallsButNotWhatIsPlaying) {
    AudioSource& source = CreateSource(rotor, true);
    source.Play();
    record.Clear();
    EXPECT_TRUE(record.entries().empty());
    // Channel state is kept apart from the log, so the loop is still found after its Play entry is
    // gone.
    EXPECT_EQ(record.PlayingChannels("rotor").size(), 1u);
}

// A device stand-in that writes each call as text, to show every call reaches the backend unchanged.
class TextBackend : public IAudioBackend {
public:
    // Keeps a reference, so the vector must outlive the backend; the test declares it before the
    // world for that reason.
    explicit TextBackend(std::vector<std::string>& calls) : _calls(calls) {}
    void PlayOneShot(const AudioClip& clip, float v, float) override { Add("oneshot " + clip.name, v); }
    // A fixed, unusual id: a 7 in the later calls shows that the source passes on the id it was
    // given.
    int OpenChannel() override { Add("open", 0); return 7; }
    void CloseChannel(int ch) override { Add("close", ch); }
    void PlayChannel(int ch, const AudioClip& clip, float v, bool loop) override {
        Add("play " + clip.name + (loop ? " loop" : " once") + " ch" + std::to_string(ch), v);
    }
    void StopChannel(int ch) override { Add("stop", ch); }
    void SetChannelVolume(int ch, float v) override { Add("volume ch" + std::to_string(ch), v); }
    void SetChannelMute(int ch, bool m) override { Add("mute ch" + std::to_string(ch), m); }
    void SetMasterVolume(float v) override { Add("master", v); }
    void SetMasterMute(bool m) override { Add("master mute", m); }
    void SetGroupVolume(AudioGroup g, float v) override { Add(g == AudioGroup::Music ? "music" : "effects", v); }

private:
    // Ids and flags become floats too, and to_string prints six decimals, so channel 7 reads
    // "7.000000".
    void Add(const std::string& what, float value) { _calls.push_back(what + " " + std::to_string(value)); }
    std::vector<std::string>& _calls;
};

TEST(AudioServiceBackend, SourcesUseTheChannelTheirBackendGave) {
    std::vector<std::string> calls;
    TestWorld world;
    AudioService& audio = world.runtime().AddService<AudioService>(std::make_unique<TextBackend>(calls));
    EXPECT_EQ(audio.recording(), nullptr);
    auto& object = world.Create("speaker");
    auto& source = object.AddComponent<AudioSource>();
    source.clip = AudioClip{"pass", 1.0f};
    source.Play();
    source.SetVolume(0.25f);
    source.PlayOneShot(AudioClip{"shot", 0.1f});
    source.Stop();
    // Destroys at once, so the close is in the list before the comparison. The source is already
    // stopped, so no second stop appears.
    DestroyImmediate(&object);

    const std::vector<std::string> expected{
        "open 0.000000",          "play pass once ch7 1.000000", "volume ch7 0.250000",
        "oneshot shot 0.250000",  "stop 7.000000",               "close 7.000000"};
    EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace Engine::Testing
