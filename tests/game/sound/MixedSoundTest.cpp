// The battle's sounds as they come out of the mixer: the scene's GameSound and GameSoundControl play through an
// audio service on the mixer with the real sound bank, and the tests measure the rendered samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/content/sound/SoundBank.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/scenes/sound/SoundTemplates.h"
#include "game/sound/GameSound.h"
#include "game/enemies/GameSoundControl.h"
#include "tests/game/core/FreshGame.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {
namespace {

const std::vector<Content::BankClip>& Bank() {
    static const std::vector<Content::BankClip> bank = Content::BuildSoundBank();
    return bank;
}

class Helicopter : public EnemyBase {
public:
    Quellfort::EnemyType EnemyType() const override { return EnemyType::Helicopter; }

protected:
    void OnDead() override {}
};

struct Levels {
    float left = 0, right = 0, peak = 0;
};

class MixedBattleSound : public FreshGame {
protected:
    MixedBattleSound() {
        Content::RegisterSoundBank(*mixer, Bank());
        Engine::GameObject& root = world.Create("Player");
        root.transform().SetPosition({0, 15, 0});
        Engine::GameObject& eye = world.Create("Camera", &root.transform());
        eye.transform().SetLocalPosition({0, 2, 10});
        camera = &eye.AddComponent<Engine::Camera>();
        root.AddComponent<Player>().mainCamera = camera;
        Engine::GameObject& enemies = world.Create("Enemies");
        factory = &world.Create("EnemyFactory").AddComponent<EnemyFactory>();
        factory->enemyParent = &enemies.transform();
        sound = &Engine::Instantiate(Scenes::GameSoundTemplate());
        world.Frame();
    }

    Engine::Vector3 Camera() const { return camera->transform().position(); }

    void SetMusic(float volume) {
        Engine::AudioLevels levels = audio.levels();
        levels.music = volume;
        audio.SetLevels(levels);
    }

    // Renders `seconds` of the mix, after letting any volume change settle (glides last a few ms) unless the
    // sound just started is what to hear.
    Levels Listen(double seconds, bool settle = true) {
        std::vector<float> settling(2 * 2400);
        if (settle) mixer->Render(settling.data(), 2400);
        std::vector<float> out(static_cast<std::size_t>(seconds * mixer->sampleRate()) * 2);
        mixer->Render(out.data(), static_cast<int>(out.size() / 2));
        double l = 0, r = 0;
        Levels levels;
        for (std::size_t i = 0; i < out.size(); i += 2) {
            l += double(out[i]) * out[i];
            r += double(out[i + 1]) * out[i + 1];
            levels.peak = std::max({levels.peak, std::abs(out[i]), std::abs(out[i + 1])});
        }
        const double frames = static_cast<double>(out.size() / 2);
        levels.left = static_cast<float>(std::sqrt(l / frames));
        levels.right = static_cast<float>(std::sqrt(r / frames));
        return levels;
    }

    Helicopter& AddHelicopter(Engine::Vector3 position) {
        Engine::GameObject& object = world.Create("helicopter", factory->enemyParent);
        object.transform().SetPosition(position);
        auto& hp = object.AddComponent<Health>();
        hp.Init(100);
        auto& enemy = object.AddComponent<Helicopter>();
        enemy.health = &hp;
        return enemy;
    }

    Engine::Testing::TestWorld world{1, 0.1f};
    std::shared_ptr<Engine::Mixer> mixer = std::make_shared<Engine::Mixer>();
    Engine::AudioService& audio =
        world.runtime().AddService<Engine::AudioService>(std::make_unique<Engine::MixerBackend>(mixer));
    Engine::Camera* camera = nullptr;
    EnemyFactory* factory = nullptr;
    GameSound* sound = nullptr;
};

TEST_F(MixedBattleSound, AnExplosionToTheCamerasRightIsLouderInTheRightChannel) {
    SetMusic(0);
    struct Case {
        float yawDegrees;  // of the player's position
        Engine::Vector3 offset;
        bool rightLouder;
    };
    // Looking north, east is to the right; turned to face south, east is to the left.
    for (const Case& c : {Case{0, {40, 0, 0}, true}, Case{0, {-40, 0, 0}, false}, Case{180, {40, 0, 0}, false}}) {
        camera->transform().parent()->SetEulerAngles({0, c.yawDegrees, 0});
        Listen(2.1);  // the last explosion dies away
        sound->PlayExplosion(Camera() + c.offset);
        const Levels heard = Listen(0.5);
        ASSERT_GT(heard.peak, 0.01f);
        if (c.rightLouder)
            EXPECT_GT(heard.right, 1.5f * heard.left) << c.yawDegrees << " " << c.offset.x;
        else
            EXPECT_GT(heard.left, 1.5f * heard.right) << c.yawDegrees << " " << c.offset.x;
    }
}

TEST_F(MixedBattleSound, MusicVolumeZeroSilencesTheMusicAndNothingElse) {
    const Levels music = Listen(1.0);
    EXPECT_GT(music.left, 0.01f);  // the battle music started with the scene
    SetMusic(0);
    EXPECT_LT(Listen(1.0).peak, 1e-4f);
    sound->PlayPlayerGunShot();
    const Levels shot = Listen(0.1, false);
    EXPECT_GT(shot.left, 0.01f);
    EXPECT_LT(shot.peak, Engine::Mixer::Options{}.limitLevel);
    SetMusic(0.7f);
    EXPECT_GT(Listen(1.0).left, 0.5f * music.left);
}

TEST_F(MixedBattleSound, TheRotorsLoudnessFollowsTheNearestLivingHelicopter) {
    SetMusic(0);
    GameSoundControl& control = Engine::Instantiate(Scenes::GameSoundControlTemplate());
    (void)control;
    // The rotor at volume 1 on a channel of its own: the loudness the control's volumes scale.
    const int reference = audio.OpenChannel();
    audio.PlayChannel(reference, sound->helicopter, 1, true);
    const float full = Listen(1.6).left;
    audio.StopChannel(reference);
    ASSERT_GT(full, 0.01f);

    Helicopter& near = AddHelicopter(Camera() + Engine::Vector3{0, 0, 50});
    AddHelicopter(Camera() + Engine::Vector3{0, 0, -150});
    for (int i = 0; i < 4; ++i) world.Frame();  // the control refreshes every 0.2 s
    EXPECT_NEAR(Listen(1.6).left / full, 1 - 50.0f / 220, 0.02f);

    near.transform().SetPosition(Camera() + Engine::Vector3{0, 0, 110});
    for (int i = 0; i < 3; ++i) world.Frame();
    EXPECT_NEAR(Listen(1.6).left / full, 1 - 110.0f / 220, 0.02f);

    // Both shot down: the loop stops.
    for (EnemyBase* enemy : factory->GetEnemies({EnemyType::Helicopter})) enemy->Damage(1000);
    for (int i = 0; i < 3; ++i) world.Frame();
    EXPECT_LT(Listen(0.5).peak, 1e-4f);
}

}  // namespace
}  // namespace Quellfort::Testing
