/*
 * Checks which one-shot clips GameSound and MenuGameSound start, how loud, and when they stay
 * silent. A test puts a sound at a chosen distance from the camera, calls a play method and then
 * reads the recording backend's list of what was started. StartGameSound also runs the frame in
 * which the battle music starts, so a test that looks at the whole list clears it first. Muting
 * takes two steps in a battle: the flag in GameManager, then SetMute for the channels already
 * running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/progression/GameManager.h"
#include "game/sound/MenuGameSound.h"
#include "tests/game/sound/SoundWorld.h"

namespace Quellfort::Testing {
namespace {

using WorldSound = void (GameSound::*)(Engine::Vector3);

// The cases fit volume = 1 - distance / 100 with a minimum of 0.1: 90 m gives 0.1 and is heard, 95
// m gives 0.05 and is skipped, 101 m lies past the range.
TEST_F(SoundWorld, ExplosionVolumeFallsWithDistanceFromThePlayersCamera) {
    GameSound& sound = StartGameSound();
    struct Case {
        float distance;
        bool heard;
        float volume;
    };
    for (const Case c : {Case{0, true, 1.0f}, Case{50, true, 0.5f}, Case{90, true, 0.1f}, Case{95, false, 0},
                         Case{101, false, 0}}) {
        SCOPED_TRACE(c.distance);
        record.Clear();
        sound.PlayExplosion(AtDistance(c.distance));
        const auto shots = record.Entries(Kind::OneShot, sound.explosion.name);
        // An unheard case leaves no entry, not one at volume 0. The assert also guards the read of
        // shots[0].
        ASSERT_EQ(shots.size(), c.heard ? 1u : 0u);
        if (c.heard) {
            EXPECT_NEAR(shots[0].volume, c.volume, 1e-5);
        }
    }

    // The listener is the camera, not the position's root, and it moves with the position.
    const Engine::Vector3 point{0, 17, 50};
    float volume = 0;
    EXPECT_TRUE(sound.TryCalcVolume(point, volume));
    EXPECT_NEAR(volume, 0.6f, 1e-5);  // 40 m from the camera (about 50 m from the root)
    // Moving the root to z 30 carries its child camera to z 40, 10 m from the point: 1 - 10 / 100
    // = 0.9.
    player->transform().SetPosition({0, 15, 30});
    EXPECT_TRUE(sound.TryCalcVolume(point, volume));
    EXPECT_NEAR(volume, 0.9f, 1e-5);
    // Still 10 m away, so a range of 5 m fails, and the 0.9 left in volume from the last call must
    // be overwritten with 0.
    EXPECT_FALSE(sound.TryCalcVolume(point, 5, volume));  // beyond the given range
    EXPECT_FLOAT_EQ(volume, 0.0f);
}

TEST_F(SoundWorld, EveryWorldSoundPlaysItsClipByDistance) {
    GameSound& sound = StartGameSound();
    struct Case {
        WorldSound play;
        const Engine::AudioClip* clip;
    };
    for (const Case c : {Case{&GameSound::PlayerEnmeySoliderGunShot, &sound.enemySoliderGunShotAudioClip},
                         Case{&GameSound::PlayerEnmeyTankGunShot, &sound.cannonShotAudioClip},
                         Case{&GameSound::PlayerEnmeyHelicopterGunShot, &sound.enemyHelicopterGunShotAudioClip},
                         Case{&GameSound::PlayBulletHitMetal, &sound.bulletHitMetal},
                         Case{&GameSound::PlayExplosion, &sound.explosion}}) {
        SCOPED_TRACE(c.clip->name);
        record.Clear();
        (sound.*c.play)(AtDistance(25));
        (sound.*c.play)(AtDistance(99));  // 0.01: too quiet
        // Read without a clip filter, so a method that started a second or a wrong clip would fail
        // too.
        const auto shots = record.Entries(Kind::OneShot);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].clip, c.clip->name);
        EXPECT_NEAR(shots[0].volume, 0.75f, 1e-5);
    }
}

TEST_F(SoundWorld, DyingSoldierHasItsOwnRangeAndRatio) {
    GameSound& sound = StartGameSound();
    // Set here so that the expected volumes don't hang on the template's value. The numbers fit a
    // range of 30 m: 15 m gives 0.5, 27 m gives 0.1. The minimum of 0.1 is applied before the
    // ratio; applied after it, the sound at 27 m would be dropped at 0.06.
    sound.soldierDieVolumeRatio = 0.6f;
    sound.PlaySoldierDie(AtDistance(15));
    sound.PlaySoldierDie(AtDistance(27));  // 0.1 before the ratio: heard at 0.06
    sound.PlaySoldierDie(AtDistance(28));  // 0.067 before the ratio: skipped
    sound.PlaySoldierDie(AtDistance(31));
    const auto shots = record.Entries(Kind::OneShot, sound.soldierDie.name);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0].volume, 0.5f * 0.6f, 1e-5);
    EXPECT_NEAR(shots[1].volume, 0.1f * 0.6f, 1e-5);
}

// The range comes first, then the distance. Without limits at both ends, 500 of 220 would give
// about -1.27 and -5 of 220 about 1.02.
TEST(CalcVolumn, FallsLinearlyToZeroAtTheRangeAndIsFullForNegativeRatios) {
    EXPECT_FLOAT_EQ(GameSound::CalcVolumn(220, 0), 1.0f);
    EXPECT_NEAR(GameSound::CalcVolumn(220, 50), 1 - 50.0f / 220, 1e-6);
    EXPECT_FLOAT_EQ(GameSound::CalcVolumn(220, 220), 0.0f);
    EXPECT_FLOAT_EQ(GameSound::CalcVolumn(220, 500), 0.0f);
    EXPECT_FLOAT_EQ(GameSound::CalcVolumn(220, -5), 1.0f);
}

TEST_F(SoundWorld, ListenerFallsBackToTheMainCameraWithoutAPlayer) {
    Engine::Destroy(&player->gameObject());
    // The player's camera is a child of the destroyed object and goes with it; the frame lets the
    // destruction take effect before the instance is read.
    world.Frame();
    ASSERT_EQ(Player::Instance(), nullptr);
    Engine::Camera& standIn = world.Create("Main Camera").AddComponent<Engine::Camera>();
    standIn.transform().SetPosition({10, 2, -3});
    EXPECT_EQ(GameSound::ListenerPosition(), (Engine::Vector3{10, 2, -3}));
    Engine::Destroy(&standIn.gameObject());
    world.Frame();
    // With neither a player nor a main camera the listener sits at the origin.
    EXPECT_EQ(GameSound::ListenerPosition(), Engine::Vector3::zero());
}

TEST_F(SoundWorld, PlayerAndInterfaceSoundsPlayAtFullVolumeAndOverlap) {
    GameSound& sound = StartGameSound();
    // Drops the Play entry of the battle music, which would fail the one-shot check in the loop
    // below.
    record.Clear();
    for (int i = 0; i < 4; ++i) sound.PlayPlayerGunShot();
    sound.PlayPlayerCannonShot();
    sound.PlayReloading();
    sound.PlayHit();
    sound.PlayWin();
    sound.PlayStartGame();

    // Nine calls, eight entries: PlayStartGame adds none. The gun's four equal entries show that a
    // new shot does not replace the one before.
    const std::vector<std::string> expected{sound.playerGunShotAudioClip.name, sound.playerGunShotAudioClip.name,
                                            sound.playerGunShotAudioClip.name, sound.playerGunShotAudioClip.name,
                                            sound.cannonShotAudioClip.name,    sound.reloading.name,
                                            sound.hit.name,                    sound.win.name};
    std::vector<std::string> heard;
    for (const Engine::AudioRecord& r : record.entries()) {
        ASSERT_EQ(r.kind, Kind::OneShot);  // nothing stops or restarts for a one-shot
        EXPECT_FLOAT_EQ(r.volume, 1.0f);
        heard.push_back(r.clip);
    }
    EXPECT_EQ(heard, expected);
}

TEST_F(SoundWorld, MutedGamePlaysNoOneShotAndUnmutingReplaysNothing) {
    GameSound& sound = StartGameSound();
    // The world sounds are 1 m away, at about 0.97 or more, so distance can't be what silences
    // them. The lambdas refer to the local sound and must not outlive this test.
    const std::vector<std::function<void()>> oneShots{
        [&] { sound.PlayPlayerGunShot(); },
        [&] { sound.PlayPlayerCannonShot(); },
        [&] { sound.PlayReloading(); },
        [&] { sound.PlayHit(); },
        [&] { sound.PlayWin(); },
        [&] { sound.PlayerEnmeySoliderGunShot(AtDistance(1)); },
        [&] { sound.PlayerEnmeyTankGunShot(AtDistance(1)); },
        [&] { sound.PlayerEnmeyHelicopterGunShot(AtDistance(1)); },
        [&] { sound.PlayBulletHitMetal(AtDistance(1)); },
        [&] { sound.PlayExplosion(AtDistance(1)); },
        [&] { sound.PlaySoldierDie(AtDistance(1)); }};

    // The HUD's sound button: the flag in the game manager, then the long-running sounds.
    GameManager::Instance().Mute = true;
    sound.SetMute(true);
    for (const auto& play : oneShots) play();
    EXPECT_EQ(record.Count(Kind::OneShot), 0);
    // Looked up before the Clear below: ChannelOf searches the recorded Play entries and would
    // return -1 afterwards.
    const int music = ChannelOf(sound.battleBackgroundAudioClip);
    EXPECT_TRUE(record.Channel(music)->mute);
    EXPECT_TRUE(record.Channel(music)->playing);  // runs on muted

    record.Clear();
    GameManager::Instance().Mute = false;
    sound.SetMute(false);
    world.Frames(3);
    EXPECT_EQ(record.Count(Kind::OneShot), 0);
    EXPECT_EQ(record.Count(Kind::Play), 0);  // the music is not restarted, only heard again
    EXPECT_FALSE(record.Channel(music)->mute);
    EXPECT_TRUE(record.Channel(music)->playing);

    for (const auto& play : oneShots) play();
    // One entry for each call shows that muting alone kept the same calls silent before.
    EXPECT_EQ(record.Count(Kind::OneShot), static_cast<int>(oneShots.size()));
}

TEST_F(SoundWorld, MenuSoundPlaysItsMusicAndClicksAndFollowsTheMuteFlag) {
    MenuGameSound& menu = Engine::Instantiate(Scenes::MenuGameSoundTemplate());
    EXPECT_EQ(MenuGameSound::Instance(), &menu);
    // The instance is already set by Instantiate, but the music needs this frame to start.
    world.Frame();
    const auto music = record.Entries(Kind::Play, menu.menuBackgroundAudioClip.name);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, 1.0f);

    menu.PlayButton5();
    menu.PlayStrengthen();
    GameManager::Instance().Mute = true;
    menu.PlayButton5();
    // PlayButton5 ran twice and is recorded once: the flag alone silences the menu's clicks,
    // without a SetMute call.
    EXPECT_EQ(record.Count(Kind::OneShot, menu.button5AudioClip.name), 1);
    EXPECT_EQ(record.Count(Kind::OneShot, menu.strengthenAudioClip.name), 1);

    Engine::Destroy(&menu.gameObject());
    world.Frame();
    // The menu object is gone after the frame, so only the static instance and the backend are
    // asked from here on.
    EXPECT_EQ(MenuGameSound::Instance(), nullptr);
    EXPECT_EQ(record.openChannelCount(), 0);
}

TEST_F(SoundWorld, MenuMusicStartsMutedWhenTheGameIsMuted) {
    GameManager::Instance().Mute = true;
    MenuGameSound& menu = Engine::Instantiate(Scenes::MenuGameSoundTemplate());
    world.Frame();
    const auto state = record.Channel(ChannelOf(menu.menuBackgroundAudioClip));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->playing);
    EXPECT_TRUE(state->mute);
}

}  // namespace
}  // namespace Quellfort::Testing
