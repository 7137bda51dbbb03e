/*
 * Follows an audio source as it is started, restarted, muted, stopped, disabled and destroyed, and
 * checks the backend calls each step causes. The source holds its own clip, volume, mute and
 * playing state; it gets a channel when it first plays, and later changes go to that channel. The
 * tests step the world in frames of 0.1 s, so they can look just before and just after a clip
 * ends. The last test leaves the service out to show that the source's state does not depend on
 * it.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(AudioFixture, LoopPlaysFromPlayUntilStopAndStopsOnce) {
    AudioSource& source = CreateSource(rotor, true);  // enabled before its clip was set: nothing plays
    EXPECT_TRUE(record.entries().empty());

    world.Frames(2);
    source.Play();
    ASSERT_EQ(record.entries().size(), 1u);
    // A copy, because Play, Stop and later calls add to the log while this entry is still needed
    // for its channel.
    const AudioRecord play = record.entries()[0];
    EXPECT_EQ(play.kind, Kind::Play);
    EXPECT_EQ(play.clip, "rotor");
    EXPECT_TRUE(play.loop);
    EXPECT_FLOAT_EQ(play.volume, 1.0f);
    EXPECT_EQ(play.frame, 2);
    EXPECT_NEAR(play.gameTime, 0.2, 1e-6);

    world.Seconds(5.0f);  // far beyond the clip's duration: a loop goes on
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(record.Channel(play.channel)->playing);

    source.Stop();
    // The source is no longer playing, so the second call sends nothing to the backend.
    source.Stop();
    EXPECT_EQ(record.Count(Kind::Stop), 1);
    EXPECT_EQ(record.Entries(Kind::Stop)[0].channel, play.channel);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(record.Channel(play.channel)->playing);
}

TEST_F(AudioFixture, ClipPlayedOnceEndsAfterItsDurationOfRealTimeAndReplayRestartsIt) {
    AudioSource& source = CreateSource(pass, false);
    Time::SetTimeScale(0);  // paused game time: sound goes on in real time
    source.Play();
    world.Frames(5);
    source.Play();  // restarts: now ends 1 s after this call
    // 0.9 s after the replay but 1.4 s after the first Play: without the restart the 1 s clip
    // would have ended by now.
    world.Frames(9);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(record.PlayingChannels("plane_pass").size(), 1u);

    // Now 1.1 s after the replay. Checking at 0.9 and 1.1 s keeps float rounding at exactly 1 s
    // out of the result.
    world.Frames(2);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(record.PlayingChannels("plane_pass").empty());
    source.Stop();  // it ended by itself: nothing to stop
    EXPECT_EQ(record.Count(Kind::Play, "plane_pass"), 2);
    EXPECT_EQ(record.Count(Kind::Stop), 0);
}

TEST_F(AudioFixture, OneShotsOverlapAtTheSourceVolumeAndAreSkippedWhileMuted) {
    AudioSource& source = CreateSource(rotor, true);
    source.Play();
    source.SetVolume(0.5f);
    for (int i = 0; i < 3; ++i) source.PlayOneShot(shot, 0.8f);

    const auto shots = record.Entries(Kind::OneShot, "shot");
    ASSERT_EQ(shots.size(), 3u);
    // The source's volume scales the one-shot's own: 0.5 * 0.8 = 0.4.
    for (const AudioRecord& r : shots) EXPECT_FLOAT_EQ(r.volume, 0.4f);
    EXPECT_EQ(record.Count(Kind::Stop), 0);  // one-shots do not touch the source's own clip
    EXPECT_TRUE(source.isPlaying());

    source.SetMute(true);
    source.PlayOneShot(shot);
    // A muted source drops the one-shot altogether, so the count stays at 3, whereas its looping
    // clip keeps its channel running under a mute flag.
    EXPECT_EQ(record.Count(Kind::OneShot), 3);
    const auto channel = record.Channel(record.Entries(Kind::Play)[0].channel);
    EXPECT_TRUE(channel->mute);
    EXPECT_TRUE(channel->playing);  // muted, still running

    source.SetMute(false);
    source.PlayOneShot(shot);
    EXPECT_EQ(record.Count(Kind::OneShot), 4);
    // Asserted rather than expected, since the next line reads the second entry.
    ASSERT_EQ(record.Count(Kind::Mute), 2);
    EXPECT_FALSE(record.Entries(Kind::Mute)[1].mute);
}

TEST_F(AudioFixture, VolumeReachesThePlayingChannelClampedAndOnlyWhenChanged) {
    AudioSource& source = CreateSource(rotor, true);
    source.SetVolume(0.7f);  // no channel yet: the volume goes with the first Play
    source.SetMute(true);
    EXPECT_TRUE(record.entries().empty());
    source.Play();
    const int channel = record.Entries(Kind::Play)[0].channel;
    EXPECT_FLOAT_EQ(record.Entries(Kind::Play)[0].volume, 0.7f);
    // The mute set before Play had no channel to go to, so Play hands it over. That is the single
    // Mute entry counted at the end.
    EXPECT_TRUE(record.Channel(channel)->mute);

    struct Case {
        float set;
        float heard;
    };
    for (const Case c : {Case{0.4f, 0.4f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}}) {
        source.SetVolume(c.set);
        EXPECT_FLOAT_EQ(source.volume(), c.heard);
        EXPECT_FLOAT_EQ(record.Entries(Kind::Volume).back().volume, c.heard);
        EXPECT_FLOAT_EQ(record.Channel(channel)->volume, c.heard);
    }
    const int volumeCalls = record.Count(Kind::Volume);
    // The last case left the volume at 0 after clamping -0.2, and the source is already muted, so
    // neither call changes anything or reaches the backend.
    source.SetVolume(0.0f);
    source.SetMute(true);
    EXPECT_EQ(record.Count(Kind::Volume), volumeCalls);
    EXPECT_EQ(record.Count(Kind::Mute), 1);
}

TEST_F(AudioFixture, PlayOnAwakeFollowsEnablingAndDestroyingClosesTheChannel) {
    // The function sets the clip before the new object is enabled, so the source starts by itself.
    // In CreateSource() the component is enabled first, without a clip, and stays silent.
    const Template music{"music", [this](GameObject& root) {
                             auto& source = root.AddComponent<AudioSource>();
                             source.clip = rotor;
                             source.loop = true;
                         }};
    GameObject& object = world.runtime().Instantiate(music);
    auto& source = *object.GetComponent<AudioSource>();
    EXPECT_EQ(record.Count(Kind::Play, "rotor"), 1);
    EXPECT_TRUE(source.isPlaying());

    object.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(record.Count(Kind::Stop), 1);
    object.SetActive(true);
    EXPECT_EQ(record.Count(Kind::Play, "rotor"), 2);

    // Disabling stopped the sound but kept the channel, and enabling again reused it, so one is
    // open after two plays.
    EXPECT_EQ(record.openChannelCount(), 1);
    Destroy(&object);
    // Destroy() is given a frame to take effect. The source was playing again, so closing its
    // channel also adds the second Stop.
    world.Frame();
    EXPECT_EQ(record.openChannelCount(), 0);
    EXPECT_EQ(record.Count(Kind::Stop), 2);
}

TEST(AudioSourceWithoutService, KeepsItsStateAndPlaysNothing) {
    TestWorld world(1, 0.1f);
    auto& source = world.Create("speaker").AddComponent<AudioSource>();
    source.clip = AudioClip{"pass", 0.5f};
    source.Play();
    source.PlayOneShot(AudioClip{"shot", 0.1f});
    source.SetVolume(0.3f);
    EXPECT_TRUE(source.isPlaying());
    // 0.6 s, longer than the 0.5 s clip. With no backend to ask, the source itself works out that
    // the clip is over.
    world.Frames(6);
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace Engine::Testing
