// The software mixer, rendered sample by sample into memory: what a player would hear, measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixerBackend.h"

namespace Engine {
namespace {

// Turns seconds into sample counts in the helpers below, so 0.01 s gives 480 samples. It has to
// agree with the rate the mixer accepts, as the helpers leave a clip's sampleRate at its default.
constexpr int Rate = 48000;

// A clip holding one value: its level in the mix tells exactly which voices sound.
PcmClip Constant(float value, double seconds, AudioGroup group = AudioGroup::Effects) {
    PcmClip clip;
    clip.samples.assign(static_cast<std::size_t>(seconds * Rate), value);
    clip.group = group;
    return clip;
}

// A full-scale square wave at 100 Hz: as loud as a clip can be.
PcmClip Square(double seconds) {
    PcmClip clip;
    clip.samples.resize(static_cast<std::size_t>(seconds * Rate));
    // The sign flips every 240 samples, so a full period is 480 samples and 48000 / 480 = 100 Hz.
    for (std::size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = (i / 240) % 2 ? 1.0f : -1.0f;
    return clip;
}

// A stretch of stereo output with the measurements the tests take from it. Frame n lies at samples
// 2n (left) and 2n + 1 (right); the accessors do not check the range.
struct Rendered {
    std::vector<float> samples;  // interleaved
    float Left(int frame) const { return samples[2 * frame]; }
    float Right(int frame) const { return samples[2 * frame + 1]; }
    int frames() const { return static_cast<int>(samples.size() / 2); }
    // Channel 0 is left and 1 is right. The sum is kept in double for precision over long renders,
    // and the divisor is at least 1, so an empty render gives 0.
    float Rms(int channel) const {
        double sum = 0;
        for (int i = 0; i < frames(); ++i) sum += double(samples[2 * i + channel]) * samples[2 * i + channel];
        return static_cast<float>(std::sqrt(sum / std::max(1, frames())));
    }
    float Peak() const {
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::abs(v));
        return peak;
    }
};

// Rendering moves the mixer forward, so successive calls return adjoining stretches of sound. Some
// tests drop the result and call this just to let time pass.
Rendered Render(Mixer& mixer, int frames) {
    Rendered r;
    r.samples.resize(static_cast<std::size_t>(frames) * 2);
    mixer.Render(r.samples.data(), frames);
    return r;
}

// Unity gain and no limiting, so levels add up exactly.
Mixer::Options Plain(int voices = 4) {
    Mixer::Options o;
    // Limits one-shots alone. Channels come on top, so a loop can sound beside four one-shots when
    // this is 4.
    o.oneShotVoices = voices;
    o.headroom = 1;
    // Expected levels must not exceed 1, or the limiter would change them. The steal test goes
    // right up to it with 0.5 + 0.5.
    o.limitLevel = 1;
    return o;
}

TEST(Mixer, WhenEveryVoiceIsBusyTheQuietestOneShotGivesWayThenTheOldestAndNeverALoop) {
    Mixer mixer(Plain(4));
    mixer.RegisterClip("tone", Constant(0.1f, 2));
    mixer.RegisterClip("loop", Constant(0.05f, 0.1));
    const int loop = mixer.OpenChannel();
    mixer.PlayChannel(loop, "loop", 1, true);
    for (float volume : {1.0f, 0.2f, 1.0f, 1.0f}) mixer.PlayOneShot("tone", volume, 0);
    // Every clip is constant, so the level is a plain sum of the voices: 0.05 + 0.1 + 0.02 + 0.1 +
    // 0.1 = 0.37.
    EXPECT_NEAR(Render(mixer, 480).Left(479), 0.05f + 0.1f + 0.02f + 0.1f + 0.1f, 1e-5f);

    // A fifth: the one at 0.2 fades out (the loop stays), the new one sounds.
    mixer.PlayOneShot("tone", 1, 0);
    // Read at the last frame, when the fade is over. The 0.02 voice has given way to one at 0.1,
    // so the one-shots add up to 0.4. The tone lasts 96000 frames, far more than this test
    // renders, so no voice ends by itself.
    EXPECT_NEAR(Render(mixer, 4800).Left(4799), 0.05f + 0.4f, 1e-4f);
    // A sixth among four equally loud: the oldest goes, so the level stays.
    mixer.PlayOneShot("tone", 1, 0);
    EXPECT_NEAR(Render(mixer, 4800).Left(4799), 0.05f + 0.4f, 1e-4f);
    EXPECT_EQ(mixer.stats().oneShotsDropped, 2);
    EXPECT_TRUE(mixer.ChannelPlaying(loop));
}

TEST(Mixer, ALoopWrapsAtItsEndAndAClipPlayedOnceEnds) {
    Mixer mixer(Plain());
    mixer.RegisterClip("short", Constant(0.25f, 0.01));  // 480 frames
    const int looped = mixer.OpenChannel(), once = mixer.OpenChannel();
    mixer.PlayChannel(looped, "short", 1, true);
    mixer.PlayChannel(once, "short", 1, false);
    // At frame 100 both channels sound, 0.25 + 0.25 = 0.5. At frame 1999 the loop is in its fifth
    // pass of 480 frames and the other clip is long over, which leaves 0.25.
    const Rendered r = Render(mixer, 2000);
    EXPECT_NEAR(r.Left(100), 0.5f, 1e-5f);
    EXPECT_NEAR(r.Left(1999), 0.25f, 1e-5f);
    EXPECT_TRUE(mixer.ChannelPlaying(looped));
    EXPECT_FALSE(mixer.ChannelPlaying(once));
}

TEST(Mixer, PileUpsOfFullScaleSoundsStayBelowTheLimiterLevel) {
    Mixer mixer;  // default headroom and limiter
    mixer.RegisterClip("square", Square(0.5));
    // All start on the same frame, so the waves are in step and add up fully, twelve leaning to
    // each side. The 12000 frames rendered are half of the clip, so all could still be sounding.
    for (int i = 0; i < 24; ++i) mixer.PlayOneShot("square", 1, i % 2 ? 0.7f : -0.7f);
    const Rendered r = Render(mixer, 12000);
    EXPECT_LE(r.Peak(), Mixer::Options{}.limitLevel + 1e-6f);
    EXPECT_GT(r.Rms(0), 0.5f);  // limited, not silenced
    // Shows that the limiter did the work, at some point cutting the signal to less than a fifth.
    EXPECT_LT(mixer.stats().lowestLimiterGain, 0.2f);
}

TEST(Mixer, PanPutsAOneShotOnOneSideAndTheMiddleOnBoth) {
    Mixer mixer(Plain());
    mixer.RegisterClip("tone", Constant(0.2f, 0.1));
    struct Case {
        float pan;
        bool rightLouder, leftLouder;
    };
    // A side counts as louder when its RMS is more than 1.5 times the other's. The clip lasts 4800
    // frames and each round renders 2400 + 4800, so the next pan starts from silence.
    for (const Case c : {Case{1, true, false}, Case{-0.5f, false, true}, Case{0, false, false}}) {
        mixer.PlayOneShot("tone", 1, c.pan);
        const Rendered r = Render(mixer, 2400);
        EXPECT_EQ(r.Rms(1) > r.Rms(0) * 1.5f, c.rightLouder) << c.pan;
        EXPECT_EQ(r.Rms(0) > r.Rms(1) * 1.5f, c.leftLouder) << c.pan;
        if (c.pan == 0) {
            EXPECT_FLOAT_EQ(r.Left(100), r.Right(100));
        }
        Render(mixer, 4800);  // let it end
    }
}

TEST(Mixer, VolumeChangesStopsAndStealsGlideInsteadOfJumping) {
    Mixer mixer(Plain(1));
    mixer.RegisterClip("tone", Constant(0.5f, 2));
    const int channel = mixer.OpenChannel();
    mixer.PlayChannel(channel, "tone", 1, true);
    // Brings the channel to its steady 0.5, the level the first glide is measured from.
    Render(mixer, 100);
    auto largestStep = [](const Rendered& r, float before) {
        // The first step is taken against the level before this render, so a jump right at the
        // seam between two renders is caught too.
        float step = std::abs(r.Left(0) - before);
        for (int i = 1; i < r.frames(); ++i) step = std::max(step, std::abs(r.Left(i) - r.Left(i - 1)));
        return step;
    };
    mixer.SetChannelVolume(channel, 0.1f);
    Rendered r = Render(mixer, 4800);
    // An instant change from 0.5 to 0.05 would be a step of 0.45, well over the 0.01 allowed.
    EXPECT_LT(largestStep(r, 0.5f), 0.01f);
    EXPECT_NEAR(r.Left(4799), 0.05f, 1e-3f);
    mixer.StopChannel(channel);
    r = Render(mixer, 4800);
    EXPECT_LT(largestStep(r, 0.05f), 0.01f);
    EXPECT_FALSE(mixer.ChannelPlaying(channel));
    // A one-shot replacing the only voice: the old sound fades while the new one starts at once.
    mixer.PlayOneShot("tone", 1, 0);
    Render(mixer, 100);
    mixer.PlayOneShot("tone", 1, 0);
    r = Render(mixer, 4800);
    // On the first frame the old one-shot is still near 0.5 and the new one is already at 0.5,
    // together about 1.0. After the fade the new one is left alone at 0.5.
    EXPECT_NEAR(r.Left(0), 1.0f, 0.01f);
    EXPECT_NEAR(r.Left(4799), 0.5f, 1e-3f);
}

TEST(Mixer, MusicVolumeZeroSilencesMusicAndNothingElseThroughTheAudioService) {
    // Shared, because the backend inside the service feeds the mixer while the test renders from
    // it directly.
    auto mixer = std::make_shared<Mixer>(Plain());
    mixer->RegisterClip("music", Constant(0.3f, 1, AudioGroup::Music));
    mixer->RegisterClip("shot", Constant(0.2f, 1));
    AudioService audio(std::make_unique<MixerBackend>(mixer));
    const int channel = audio.OpenChannel();
    audio.PlayChannel(channel, {"music", 1}, 1, true);
    EXPECT_NEAR(Render(*mixer, 100).Left(99), 0.3f, 1e-5f);

    AudioLevels levels = audio.levels();
    levels.music = 0;
    audio.SetLevels(levels);
    // Measured at the end of 4800 frames, since a level change glides. The music voice runs on
    // silently and is heard again once its volume returns.
    EXPECT_NEAR(Render(*mixer, 4800).Left(4799), 0.0f, 1e-4f);
    audio.PlayOneShot({"shot", 1}, 1);
    EXPECT_NEAR(Render(*mixer, 100).Left(99), 0.2f, 1e-4f);

    levels.music = 1;
    levels.master = 0.5f;
    audio.SetLevels(levels);
    // Music and shot are both still running, and the master halves their sum: (0.3 + 0.2) * 0.5 =
    // 0.25.
    EXPECT_NEAR(Render(*mixer, 4800).Left(4799), 0.25f, 1e-3f);
    levels.mute = true;
    audio.SetLevels(levels);
    EXPECT_NEAR(Render(*mixer, 4800).Left(4799), 0.0f, 1e-4f);
}

TEST(Mixer, UnusableClipsAreRefusedWithTheirNameAndUnknownOnesSkipped) {
    Mixer mixer;
    PcmClip wrongRate = Constant(0.1f, 0.1);
    wrongRate.sampleRate = 44100;
    PcmClip threeChannels = Constant(0.1f, 0.1);
    threeChannels.channels = 3;
    for (PcmClip* clip : {&wrongRate, &threeChannels}) {
        // Caught by hand because the message has to name the clip, which EXPECT_THROW does not
        // check.
        try {
            mixer.RegisterClip("bad", *clip);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("clip bad"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(mixer.RegisterClip("empty", PcmClip{}), std::invalid_argument);
    EXPECT_FALSE(mixer.PlayOneShot("nothing", 1, 0));
    // An unknown name is an ordinary false result, unlike a bad clip at registration, which
    // throws. The opened channel stays silent, so the peak is exactly 0.
    EXPECT_FALSE(mixer.PlayChannel(mixer.OpenChannel(), "nothing", 1, true));
    EXPECT_EQ(Render(mixer, 100).Peak(), 0.0f);
}

TEST(Mixer, VariantsOfAClipTakeTurns) {
    Mixer mixer(Plain());
    std::vector<PcmClip> variants;
    variants.push_back(Constant(0.1f, 0.01));
    variants.push_back(Constant(0.3f, 0.01));
    mixer.RegisterClip("boom", std::move(variants));
    float heard[3];
    for (float& level : heard) {
        mixer.PlayOneShot("boom", 1, 0);
        // Each variant has 480 frames and 600 are rendered, so one is over before the next starts
        // and the levels never mix. The third shot wraps round to the first variant.
        level = Render(mixer, 600).Left(10);
    }
    EXPECT_FLOAT_EQ(heard[0], 0.1f);
    EXPECT_FLOAT_EQ(heard[1], 0.3f);
    EXPECT_FLOAT_EQ(heard[2], 0.1f);
}

}  // namespace
}  // namespace Engine
