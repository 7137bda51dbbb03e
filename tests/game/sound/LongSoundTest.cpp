/*
 * Checks the sounds that keep a channel of their own: the looped battle music, the helicopter
 * rotor and the plane's single pass. GameSound starts, adjusts, stops and mutes them, and each one
 * played gets a child object named SimpleAudio. The tests count Play and Stop entries to tell a
 * restart from a mere volume change, and read the channel's state to tell a muted sound, which
 * plays on, from a stopped one. The last test drives EngineSimpleAudio directly, without a
 * GameSound.
 */
#include <gtest/gtest.h>

#include "game/progression/GameManager.h"
#include "game/sound/EngineSimpleAudio.h"
#include "tests/game/sound/SoundWorld.h"

namespace Quellfort::Testing {
namespace {

// Counts direct children by name. A long sound gets its object at its first play, so the count
// tells how many have been played so far.
int SimpleAudioObjects(const GameSound& sound) {
    int count = 0;
    for (int i = 0; i < sound.transform().childCount(); ++i)
        if (sound.transform().GetChild(i).gameObject().name() == "SimpleAudio") ++count;
    return count;
}

TEST_F(SoundWorld, BattleMusicStartsLoopedAndTheOtherLongSoundsWaitForTheirFirstPlay) {
    GameSound& sound = StartGameSound();
    EXPECT_EQ(GameSound::Instance(), &sound);
    const auto music = record.Entries(Kind::Play, sound.battleBackgroundAudioClip.name);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, 1.0f);
    EXPECT_EQ(SimpleAudioObjects(sound), 1);

    sound.PlayBattleBackground();  // plays already: not restarted
    sound.StopPlane();             // never played: nothing
    sound.PlayHelicopter(0.0f);
    // Counted over all clips: the one Play is the music's from the start, so none of the three
    // calls above started or stopped anything.
    EXPECT_EQ(record.Count(Kind::Play), 1);
    EXPECT_EQ(record.Count(Kind::Stop), 0);
    EXPECT_EQ(SimpleAudioObjects(sound), 1);
}

TEST_F(SoundWorld, BattleMusicStartsMutedWhenTheGameIsMuted) {
    GameManager::Instance().Mute = true;
    GameSound& sound = StartGameSound();
    // The music is started and muted rather than held back, so unmuting has a running channel to
    // make audible.
    const auto state = record.Channel(ChannelOf(sound.battleBackgroundAudioClip));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->playing);
    EXPECT_TRUE(state->mute);
}

TEST_F(SoundWorld, RotorLoopFollowsItsVolumeAndStopsBelowTheMinimum) {
    GameSound& sound = StartGameSound();
    const std::string rotor = sound.helicopter.name;
    sound.PlayHelicopter(0.5f);
    sound.PlayHelicopter(0.3f);
    ASSERT_EQ(record.Count(Kind::Play, rotor), 1);  // started once, then only its volume changes
    EXPECT_TRUE(record.Entries(Kind::Play, rotor)[0].loop);
    EXPECT_FLOAT_EQ(record.Channel(ChannelOf(sound.helicopter))->volume, 0.3f);

    // 0.09 is under the minimum of 0.1 and stops the loop. The call with 0 then finds it stopped
    // and must not record a second Stop.
    sound.PlayHelicopter(0.09f);
    sound.PlayHelicopter(0.0f);
    EXPECT_EQ(record.Count(Kind::Stop), 1);
    EXPECT_FALSE(Audible(sound.helicopter));

    sound.PlayHelicopter(0.1f);  // the minimum itself is heard
    // After a stop the loop needs a new Play; changing the volume would not bring it back.
    EXPECT_EQ(record.Count(Kind::Play, rotor), 2);
    EXPECT_TRUE(Audible(sound.helicopter));
    EXPECT_FLOAT_EQ(record.Channel(ChannelOf(sound.helicopter))->volume, 0.1f);
}

TEST_F(SoundWorld, ReplayPlaneRestartsThePassAndThePassEndsByItself) {
    GameSound& sound = StartGameSound();
    sound.ReplayPlane();
    // Lets the first pass get under way, so that the second call meets a running one and has to
    // stop it.
    world.Seconds(1.0f);
    sound.ReplayPlane();
    const auto plays = record.Entries(Kind::Play, sound.plane.name);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
    EXPECT_EQ(record.Count(Kind::Stop), 1);  // the running pass stopped before the restart

    // Half a second before the end of the second pass. The next second of game time carries it
    // half a second past the end, with no Stop call.
    world.Seconds(sound.plane.duration - 0.5f);
    EXPECT_TRUE(Audible(sound.plane));
    world.Seconds(1.0f);
    EXPECT_FALSE(Audible(sound.plane));

    sound.ReplayPlane();
    sound.StopPlane();
    EXPECT_EQ(record.Count(Kind::Stop), 2);  // the pass that ended needed no stop, the new one did
    EXPECT_FALSE(Audible(sound.plane));
}

TEST_F(SoundWorld, WhileMutedAPlanePassRunsOnAndIsHeardAfterUnmuting) {
    GameSound& sound = StartGameSound();
    sound.ReplayPlane();
    world.Seconds(1.0f);
    GameManager::Instance().Mute = true;
    sound.SetMute(true);
    // Taken before Clear, since ChannelOf needs the Play entry. The number stays valid for asking
    // the backend about the channel.
    const int pass = ChannelOf(sound.plane);
    record.Clear();

    // Both calls are ignored while muted, StopPlane too, so the pass begun before muting is still
    // there to be heard later.
    sound.ReplayPlane();  // muted: no stop, and the running pass is not restarted
    sound.StopPlane();
    EXPECT_EQ(record.Count(Kind::Stop), 0);
    EXPECT_EQ(record.Count(Kind::Play), 0);
    EXPECT_TRUE(record.Channel(pass)->playing);
    EXPECT_TRUE(record.Channel(pass)->mute);

    GameManager::Instance().Mute = false;
    sound.SetMute(false);
    EXPECT_FALSE(record.Channel(pass)->mute);  // the rest of the same pass is heard
    EXPECT_TRUE(record.Channel(pass)->playing);
    EXPECT_EQ(record.Count(Kind::Play), 0);
}

TEST_F(SoundWorld, MutingSilencesEveryLongSoundAndUnmutingMakesThemHeardAtOnce) {
    GameSound& sound = StartGameSound();
    sound.PlayHelicopter(0.6f);
    sound.ReplayPlane();
    GameManager::Instance().Mute = true;
    sound.SetMute(true);
    // The new volume is stored although nothing is heard; the last check finds 0.8, not the 0.6
    // from before muting.
    sound.PlayHelicopter(0.8f);  // a refresh while muted keeps the rotor muted
    for (const auto* clip : {&sound.helicopter, &sound.plane, &sound.battleBackgroundAudioClip}) {
        EXPECT_FALSE(Audible(*clip)) << clip->name;
        // Audible is false for a stopped sound as well, so this check is what proves that muting
        // stopped none of them.
        EXPECT_TRUE(record.Channel(ChannelOf(*clip))->playing) << clip->name;
    }
    GameManager::Instance().Mute = false;
    sound.SetMute(false);
    for (const auto* clip : {&sound.helicopter, &sound.plane, &sound.battleBackgroundAudioClip})
        EXPECT_TRUE(Audible(*clip)) << clip->name;
    EXPECT_FLOAT_EQ(record.Channel(ChannelOf(sound.helicopter))->volume, 0.8f);
}

TEST_F(SoundWorld, DestroyingGameSoundRemovesItsLongSoundsAndItsInstance) {
    GameSound& sound = StartGameSound();
    sound.PlayHelicopter(1.0f);
    sound.ReplayPlane();
    // The music, the rotor and the plane, one object each.
    EXPECT_EQ(SimpleAudioObjects(sound), 3);
    Engine::Destroy(&sound.gameObject());
    world.Frame();
    EXPECT_EQ(GameSound::Instance(), nullptr);
    // Every channel must be closed with its object, or sounds would run on after the battle has
    // gone.
    EXPECT_EQ(record.openChannelCount(), 0);
}

TEST_F(SoundWorld, SimpleAudioBeforeItsFirstPlayCreatesNothingAndDestroyRemovesItsObject) {
    Engine::GameObject& parent = world.Create("sounds");
    EngineSimpleAudio simple(parent.transform(), Engine::AudioClip{"loop", 1.0f}, true);
    // None of these calls may create the source: the object has no child and the backend no entry
    // until Play. Destroy at this point must also leave it usable, as the Play below shows.
    simple.Stop();
    simple.SetMute(true);
    simple.Destroy();
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_TRUE(record.entries().empty());

    simple.Play(true, 0.4f);
    ASSERT_NE(simple.audioSource(), nullptr);
    EXPECT_EQ(simple.audioSource()->gameObject().name(), "SimpleAudio");
    EXPECT_EQ(&simple.audioSource()->transform().parent()->gameObject(), &parent);
    const auto state = record.Channel(record.Entries(Kind::Play, "loop")[0].channel);
    EXPECT_TRUE(state->mute);
    EXPECT_FLOAT_EQ(state->volume, 0.4f);

    simple.Destroy();
    // The child leaves its parent only once the frame has carried out the destruction. The earlier
    // Destroy needed no frame because there was no child yet.
    world.Frame();
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_EQ(record.openChannelCount(), 0);
}

}  // namespace
}  // namespace Quellfort::Testing
