// The synthesised sound bank, measured as a listener would check it: every clip the scenes name is there at the
// length they expect, none clips or starts or ends with a click, loops join without a jump, and the player's own
// gun is audible but stays below the battle's big sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "game/content/sound/SoundBank.h"
#include "game/scenes/sound/SoundTemplates.h"
#include "game/sound/GameSound.h"
#include "game/sound/MenuGameSound.h"
#include "tests/game/sound/SoundWorld.h"

namespace Quellfort::Testing {
namespace {

// The bank is built once for all tests of this program (it is deterministic).
const std::vector<Content::BankClip>& Bank() {
    static const std::vector<Content::BankClip> bank = Content::BuildSoundBank();
    return bank;
}

// Returns the first clip of that name, or nullptr. The pointer leads into the static bank and
// stays valid for the whole run. Tests that use the result without checking it rely on the name
// being in the bank.
const Content::BankClip* Find(const std::string& name) {
    for (const auto& clip : Bank())
        if (clip.name == name) return &clip;
    return nullptr;
}

// Takes the samples of all channels together, and gives 0 for an empty list.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    return peak;
}

// Sums in double, so that many small squares are not lost in a long clip. The divisor is at least
// 1, which makes an empty list 0 instead of 0 / 0.
float Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float v : samples) sum += double(v) * v;
    return static_cast<float>(std::sqrt(sum / std::max<std::size_t>(1, samples.size())));
}

// Largest step between neighbouring frames of one channel, not counting the loop's join.
float LargestStep(const Engine::PcmClip& clip, int channel) {
    float step = 0;
    const std::size_t frames = clip.frames();
    // Samples are interleaved: in stereo, the right channel of frame 3 is sample 7 and is compared
    // with sample 5. Starting at frame 1 leaves out the step from the last frame back to the
    // first.
    for (std::size_t i = 1; i < frames; ++i)
        step = std::max(step, std::abs(clip.samples[i * clip.channels + channel] -
                                       clip.samples[(i - 1) * clip.channels + channel]));
    return step;
}

// Adds nothing to SoundWorld; it gives the test that needs both the scene objects and the bank a
// suite name of its own.
class SoundBankWorld : public SoundWorld {};

TEST_F(SoundBankWorld, EveryClipTheScenesNameIsInTheBankAtTheLengthTheyGiveIt) {
    GameSound& battle = StartGameSound();
    MenuGameSound& menu = Engine::Instantiate(Scenes::MenuGameSoundTemplate());
    const Engine::AudioClip clips[] = {
        battle.playerGunShotAudioClip, battle.cannonShotAudioClip, battle.enemySoliderGunShotAudioClip,
        battle.enemyHelicopterGunShotAudioClip, battle.battleBackgroundAudioClip, battle.bulletHitMetal,
        battle.explosion, battle.soldierDie, battle.startGame, battle.win, battle.reloading, battle.hit,
        battle.helicopter, battle.plane, menu.menuBackgroundAudioClip, menu.button5AudioClip,
        menu.strengthenAudioClip};
    // Scenes and bank are tied only by clip name and length. A renamed clip fails at the assert, a
    // changed length at the 1 ms tolerance, and that goes for each variant.
    for (const Engine::AudioClip& clip : clips) {
        const Content::BankClip* made = Find(clip.name);
        ASSERT_TRUE(made) << clip.name;
        for (const Engine::PcmClip& variant : made->variants)
            EXPECT_NEAR(variant.seconds(), clip.duration, 0.001) << clip.name;
    }
    for (const char* loop : {"helicopter_rotor", "battle_music", "menu_music"}) EXPECT_TRUE(Find(loop)->loop) << loop;
    EXPECT_GE(Find("explosion")->variants.size(), 3u);
    EXPECT_EQ(Find("battle_music")->variants[0].group, Engine::AudioGroup::Music);
    EXPECT_EQ(Find("player_gun_shot")->variants[0].group, Engine::AudioGroup::Effects);
}

TEST(SoundBank, NoClipClipsOrIsSilentAndOneShotsStartAndEndWithoutAJump) {
    for (const auto& clip : Bank()) {
        for (const Engine::PcmClip& v : clip.variants) {
            SCOPED_TRACE(clip.name);
            EXPECT_LT(Peak(v.samples), 0.95f);
            EXPECT_GT(Peak(v.samples), 0.2f);
            // A lone spike could pass the peak check above; the mean level shows that the clip has
            // sound throughout.
            EXPECT_GT(Rms(v.samples), 0.01f);
            // A loop is not meant to begin and end in silence; its join has a test of its own
            // below.
            if (clip.loop) continue;
            // An attack of at least 2 ms: the first sample is silence and the first 0.5 ms stays quiet.
            EXPECT_LT(std::abs(v.samples.front()), 0.02f);
            float early = 0;
            // 24 samples are 0.5 ms at 48,000 mono samples a second. The limit is relative, so a
            // quiet clip with a hard start fails as well.
            for (int i = 0; i < 24; ++i) early = std::max(early, std::abs(v.samples[i]));
            EXPECT_LT(early, 0.5f * Peak(v.samples));
            EXPECT_LT(std::abs(v.samples.back()), 0.005f);
        }
    }
}

TEST(SoundBank, LoopsJoinNoWorseThanAnyTwoNeighboursInsideThem) {
    for (const char* name : {"helicopter_rotor", "battle_music", "menu_music"}) {
        const Engine::PcmClip& clip = Find(name)->variants[0];
        for (int channel = 0; channel < clip.channels; ++channel) {
            // Compares the first frame with the last, channel by channel: with 8 stereo samples,
            // the right channel compares sample 1 with sample 7.
            const float join = std::abs(clip.samples[channel] - clip.samples[clip.samples.size() - clip.channels + channel]);
            // Both limits are needed: the first adapts to how rough the clip itself is, the second
            // stops a rough clip from excusing a large jump.
            EXPECT_LE(join, LargestStep(clip, channel)) << name;
            EXPECT_LT(join, 0.05f) << name;
        }
    }
}

TEST(SoundBank, TheSameBuildGivesTheSameSamples) {
    // A second build beside the one held by Bank(). The samples are compared exactly, so a
    // generator seeded by the clock, or one that carries state over from the first build, would
    // fail here.
    const std::vector<Content::BankClip> again = Content::BuildSoundBank();
    ASSERT_EQ(again.size(), Bank().size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        ASSERT_EQ(again[i].variants.size(), Bank()[i].variants.size()) << again[i].name;
        for (std::size_t k = 0; k < again[i].variants.size(); ++k)
            EXPECT_EQ(again[i].variants[k].samples, Bank()[i].variants[k].samples) << again[i].name;
    }
}

// Through the mixer as the device plays it.
struct MixedBank : ::testing::Test {
    // Each test gets a new fixture and so a new mixer, with no sounds or limiter statistics left
    // from another test.
    MixedBank() { Content::RegisterSoundBank(mixer, Bank()); }
    // Two floats per frame, left then right. Rendering moves the mix forward, so the next call
    // carries on where this one ended.
    std::vector<float> Render(double seconds) {
        std::vector<float> out(static_cast<std::size_t>(seconds * mixer.sampleRate()) * 2);
        mixer.Render(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }
    Engine::Mixer mixer;
};

TEST_F(MixedBank, AMachineGunShotIsHeardBelowFullScaleAndUnderTheBigSounds) {
    mixer.PlayOneShot("player_gun_shot", 1, 0);
    const std::vector<float> shot = Render(0.18);
    EXPECT_GT(Rms(shot), 0.02f);
    EXPECT_LT(Peak(shot), 0.7f);
    // Read before the big sounds are played, because it keeps the lowest gain so far and they
    // could lower it.
    EXPECT_EQ(mixer.stats().lowestLimiterGain, 1.0f);  // one shot needs no limiting
    for (const char* big : {"cannon_shot", "explosion"}) {
        mixer.PlayOneShot(big, 1, 0);
        // Rendered over the same 0.18 s as the shot, since the mean level depends on the length
        // measured.
        const std::vector<float> loud = Render(0.18);
        EXPECT_GT(Rms(loud), 1.5f * Rms(shot)) << big;
    }
}

TEST_F(MixedBank, EightShotsAnExplosionAndTheRotorAtFullVolumeDoNotClip) {
    const int rotor = mixer.OpenChannel();
    mixer.PlayChannel(rotor, "helicopter_rotor", 1, true);
    mixer.PlayOneShot("explosion", 1, 0);
    mixer.PlayOneShot("cannon_shot", 1, 0);
    std::vector<float> mixed;
    // The shots come 20 ms apart, 0.16 s in all, over the rotor, the explosion and the cannon.
    // Rendering in slices is what spaces them; played before a single render, they would all start
    // together. The enemy's shots alternate between -0.6 and 0.6, starting at -0.6.
    for (int shot = 0; shot < 8; ++shot) {
        mixer.PlayOneShot("player_gun_shot", 1, 0);
        mixer.PlayOneShot("enemy_soldier_gun_shot", 1, shot % 2 ? 0.6f : -0.6f);
        const std::vector<float> part = Render(0.02);
        mixed.insert(mixed.end(), part.begin(), part.end());
    }
    EXPECT_LE(Peak(mixed), Engine::Mixer::Options{}.limitLevel + 1e-6f);
    // Keeps the limit above from being met by a mix that is silent or turned far down.
    EXPECT_GT(Rms(mixed), 0.1f);
}

TEST_F(MixedBank, TheRotorLoopRunsOverItsJoinWithoutAJump) {
    const int rotor = mixer.OpenChannel();
    mixer.PlayChannel(rotor, "helicopter_rotor", 1, true);
    const std::vector<float> out = Render(3.3);  // two joins, at 1.6 s and 3.2 s
    // Counts on the mixer giving one output frame for each clip frame, so that the joins fall on
    // multiples of this number.
    const std::size_t loopFrames = Find("helicopter_rotor")->variants[0].frames();
    float inside = 0;
    for (std::size_t i = 1; i < out.size() / 2; ++i) {
        const float step = std::abs(out[2 * i] - out[2 * i - 2]);
        // Leaves the joins out of the measure they are held against. The even indices used here
        // and below are the left channel.
        if (i % loopFrames != 0) inside = std::max(inside, step);
    }
    for (std::size_t join : {loopFrames, 2 * loopFrames}) {
        const float step = std::abs(out[2 * join] - out[2 * join - 2]);
        EXPECT_LE(step, inside) << join;
        EXPECT_LT(step, 0.02f) << join;
    }
}

}  // namespace
}  // namespace Quellfort::Testing
