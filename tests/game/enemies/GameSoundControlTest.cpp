#include <gtest/gtest.h>

#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/GameSoundControl.h"
#include "game/enemies/Health.h"
#include "tests/game/sound/SoundWorld.h"

namespace Quellfort::Testing {
namespace {

// An enemy of any kind with hit points, standing where it is put.
class StandInEnemy : public EnemyBase {
public:
    explicit StandInEnemy(Quellfort::EnemyType type) : _type(type) {}
    Quellfort::EnemyType EnemyType() const override { return _type; }

protected:
    void OnDead() override {}

private:
    Quellfort::EnemyType _type;
};

class SoundControlWorld : public SoundWorld {
protected:
    SoundControlWorld() {
        Engine::GameObject& enemies = world.Create("Enemies");
        factory = &world.Create("EnemyFactory").AddComponent<EnemyFactory>();
        // The factory is not initialised and spawns nothing here. It only needs the parent under
        // which AddEnemy puts its objects.
        factory->enemyParent = &enemies.transform();
    }

    StandInEnemy& AddEnemy(EnemyType type, Engine::Vector3 position) {
        Engine::GameObject& object = world.Create("enemy", factory->enemyParent);
        object.transform().SetPosition(position);
        auto& hp = object.AddComponent<Health>();
        // With 100 hit points, the Damage(1000) used in the tests kills in one blow.
        hp.Init(100);
        auto& enemy = object.AddComponent<StandInEnemy>(type);
        // Linked by hand, since these enemies are put together from components and not from a
        // template.
        enemy.health = &hp;
        return enemy;
    }

    // The GameSound and the control, in the frame the control starts. Its routine waits one frame and then
    // 0.2 s (two frames here) before each refresh: the first comes three frames later.
    GameSoundControl& StartControl() {
        // The sound object is started before the control is created, so it is there when the
        // control's first frame runs.
        sound = &StartGameSound();
        GameSoundControl& control = Engine::Instantiate(Scenes::GameSoundControlTemplate());
        world.Frame();
        return control;
    }

    EnemyFactory* factory = nullptr;
    // Null until StartControl has run.
    GameSound* sound = nullptr;
};

TEST_F(SoundControlWorld, WithoutALivingHelicopterTheRotorNeverStarts) {
    // Tank and plane stand closer than the wreck, so a control that mixed up the enemy kinds would
    // give a loud rotor here.
    AddEnemy(EnemyType::Tank, AtDistance(5));
    AddEnemy(EnemyType::Plane, AtDistance(10));
    StandInEnemy& wreck = AddEnemy(EnemyType::Helicopter, AtDistance(20));
    wreck.Damage(1000);  // a falling wreck is no longer a helicopter to hear
    GameSoundControl& control = StartControl();
    // Long enough for several refreshes, so the silence is not just the wait before the first one.
    world.Seconds(2.0f);
    EXPECT_FLOAT_EQ(control.HelicopterVolume(), 0.0f);
    EXPECT_EQ(record.Count(Kind::Play, sound->helicopter.name), 0);
}

TEST_F(SoundControlWorld, RotorVolumeFollowsTheNearestLivingHelicopterAndStopsAfterTheLast) {
    StandInEnemy& near = AddEnemy(EnemyType::Helicopter, AtDistance(50));
    StandInEnemy& far = AddEnemy(EnemyType::Helicopter, AtDistance(150));
    AddEnemy(EnemyType::Tank, AtDistance(3));  // not a helicopter: ignored
    StartControl();
    world.Frames(2);
    EXPECT_EQ(record.Count(Kind::Play, sound->helicopter.name), 0);  // not refreshed yet
    world.Frame();
    const auto plays = record.Entries(Kind::Play, sound->helicopter.name);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NEAR(plays[0].volume, 1 - 50.0f / 220, 1e-5);  // about 0.77

    near.Damage(1000);
    world.Seconds(0.2f);
    // With the near one dead the distance jumps from 50 to 150 m and the volume drops to 1 -
    // 150/220, about 0.32.
    EXPECT_NEAR(record.Channel(ChannelOf(sound->helicopter))->volume, 1 - 150.0f / 220, 1e-5);
    EXPECT_TRUE(Audible(sound->helicopter));

    far.Damage(1000);
    world.Seconds(0.2f);
    EXPECT_FALSE(Audible(sound->helicopter));
    EXPECT_EQ(record.Count(Kind::Stop), 1);
    // Still the single Play from the beginning: the change of helicopter adjusted the running
    // sound's volume and did not restart it.
    EXPECT_EQ(record.Count(Kind::Play, sound->helicopter.name), 1);
}

// Volume falls in a straight line as 1 - distance/220. At 110 m it is 0.5, at 198 m it is 0.1 and
// the rotor still plays, and at 199 m it is just below 0.1 and the rotor is stopped.
TEST_F(SoundControlWorld, RotorIsHeardUpTo198Metres) {
    StandInEnemy& helicopter = AddEnemy(EnemyType::Helicopter, AtDistance(110));
    StartControl();
    world.Frames(3);
    EXPECT_NEAR(record.Channel(ChannelOf(sound->helicopter))->volume, 0.5f, 1e-5);

    helicopter.transform().SetPosition(AtDistance(198));
    world.Seconds(0.2f);
    EXPECT_TRUE(Audible(sound->helicopter));
    helicopter.transform().SetPosition(AtDistance(199));
    world.Seconds(0.2f);
    EXPECT_FALSE(Audible(sound->helicopter));
}

TEST_F(SoundControlWorld, OnlyThePlaneThatLastStartedThePassCanStopIt) {
    GameSoundControl& control = StartControl();
    StandInEnemy& a = AddEnemy(EnemyType::Plane, AtDistance(80));
    StandInEnemy& b = AddEnemy(EnemyType::Plane, AtDistance(90));
    StandInEnemy& silent = AddEnemy(EnemyType::Plane, AtDistance(95));
    const std::string pass = sound->plane.name;

    control.PlayPlaneAudio(&a);
    control.PlayPlaneAudio(&b);  // B takes the pass over: restarted from its beginning
    EXPECT_EQ(record.Count(Kind::Play, pass), 2);
    EXPECT_EQ(control.CurrentActivePlane(), &b);

    // Neither request may touch the sound: the first plane has lost the pass, and the other one
    // never started it.
    control.StopPlaneAudio(&a);
    control.StopPlaneAudio(&silent);
    EXPECT_TRUE(Audible(sound->plane));
    EXPECT_EQ(record.Count(Kind::Stop), 1);  // only the restart's

    control.StopPlaneAudio(&b);
    EXPECT_FALSE(Audible(sound->plane));
    EXPECT_EQ(control.CurrentActivePlane(), nullptr);
    // A repeated stop finds no active plane and must not reach the sound again, so the count stays
    // at two: the restart and the stop before this one.
    control.StopPlaneAudio(&b);
    EXPECT_EQ(record.Count(Kind::Stop), 2);
}

}  // namespace
}  // namespace Quellfort::Testing
