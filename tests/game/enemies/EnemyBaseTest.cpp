// The common enemy behaviour: the order of what a killing hit does, no damage after death, the wreck's delayed
// removal, leaving without a kill, and the aim of enemy fire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/Health.h"
#include "game/player/BulletV2Base.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort {
namespace {

using Engine::Vector3;

// An enemy that records its death reaction and keeps a routine running, to see both stop at death.
class ProbeEnemy : public EnemyBase {
public:
    std::vector<std::string>* log = nullptr;
    int routineTicks = 0;

    Quellfort::EnemyType EnemyType() const override { return EnemyType::Soldier; }
    void Start() override { StartRoutine(Tick()); }
    using EnemyBase::Disappear;
    using EnemyBase::Fire;

protected:
    void OnDead() override { log->push_back("OnDead"); }

private:
    Engine::Routine Tick() {
        for (;;) {
            ++routineTicks;
            co_await Engine::NextFrame{};
        }
    }
};

// A bullet that only records how it was fired.
class ProbeBullet : public BulletV2Base {
protected:
    std::uint32_t GetHittbleLayerMask() const override { return 0; }
    void OnHit(Vector3, Vector3, Engine::Collider&) override {}
};

class EnemyBaseTest : public Testing::FreshGame {
protected:
    Engine::Testing::TestWorld world;
    std::vector<std::string> log;
    Engine::GameObject& object = world.Create("probe");
    Health& health = object.AddComponent<Health>();
    ProbeEnemy& enemy = object.AddComponent<ProbeEnemy>();

    EnemyBaseTest() {
        enemy.health = &health;
        enemy.log = &log;
        health.Init(10);
        health.Damaged.Add([this] { log.push_back("Damaged"); });
        health.Changed.Add([this] { log.push_back("Changed"); });
        enemy.FadeAway.Add([this] { log.push_back("FadeAway"); });
    }
};

TEST_F(EnemyBaseTest, KillingHitRaisesEventsInOrderThenIgnoresFurtherDamage) {
    world.Frames(3);
    EXPECT_TRUE(enemy.Damage(4));
    EXPECT_EQ(log, (std::vector<std::string>{"Damaged", "Changed"}));
    log.clear();
    EXPECT_TRUE(enemy.Damage(6));
    EXPECT_EQ(log, (std::vector<std::string>{"Damaged", "Changed", "FadeAway", "OnDead"}));

    log.clear();
    EXPECT_FALSE(enemy.Damage(5));
    EXPECT_FALSE(enemy.Damage(-5));  // not even a negative value heals a dead enemy
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(health.Hp(), 0);

    int ticks = enemy.routineTicks;
    world.Frames(5);
    EXPECT_EQ(enemy.routineTicks, ticks) << "the death stops the enemy's routines";
}

TEST_F(EnemyBaseTest, WreckStaysTenSecondsAfterDeath) {
    Engine::Weak<Engine::GameObject> handle(&object);
    world.Frame();
    enemy.Damage(100);
    world.Seconds(9.9f);
    EXPECT_TRUE(handle);
    world.Seconds(0.2f);
    EXPECT_FALSE(handle);
}

TEST_F(EnemyBaseTest, DisappearRaisesFadeAwayAndRemovesAtOnceWithoutKill) {
    Engine::Weak<Engine::GameObject> handle(&object);
    world.Frame();
    enemy.Disappear();
    EXPECT_EQ(log, (std::vector<std::string>{"FadeAway"}));
    world.Frame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(game().GamePlayService().KillEnemyCount(), 0);
}

TEST_F(EnemyBaseTest, FireAimsAtTheCameraWithinTheErrorRange) {
    Engine::GameObject& playerObject = world.Create("player");
    playerObject.transform().SetPosition({0, 15, 0});
    playerObject.AddComponent<Player>();  // without a camera its camera position is its own
    Engine::GameObject& muzzle = world.Create("muzzle");
    muzzle.transform().SetPosition({30, 0, 40});
    auto& flash = muzzle.AddComponent<Engine::ParticleSystem>();
    ProbeBullet& bullet = world.Create("bullet").AddComponent<ProbeBullet>();
    Vector3 straight = (Vector3{0, 15, 0} - Vector3{30, 0, 40}).Normalized();
    // The scene's bullet source, handing out the probe for every shot.
    struct ProbeSource : EnemyBulletSource {
        explicit ProbeSource(ProbeBullet& b) : bullet(b) { RegisterBulletSource(); }
        ~ProbeSource() { UnregisterBulletSource(); }
        void FireEnemyBullet(Kind, Vector3 origin, Vector3 velocity, float damage) override {
            bullet.DamageValue = damage;
            bullet.Fire(origin, velocity);
        }
        ProbeBullet& bullet;
    } source(bullet);

    enemy.Fire(muzzle.transform(), &flash, EnemyBulletSource::Kind::Gun, 0, 100, 2.5f);
    EXPECT_EQ(flash.playCount(), 1);
    EXPECT_FLOAT_EQ(bullet.DamageValue, 2.5f);
    EXPECT_NEAR(bullet.Velocity().Magnitude(), 100, 1e-3);
    EXPECT_LT(Vector3::Angle(bullet.Velocity(), straight), 0.05f);

    float largest = 0;
    for (int i = 0; i < 200; ++i) {
        enemy.Fire(muzzle.transform(), nullptr, EnemyBulletSource::Kind::Gun, 3, 100, 1);
        largest = std::max(largest, Vector3::Angle(bullet.Velocity(), straight));
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_LE(largest, 3.0f * 1.4143f + 0.01f);  // at most the error about both axes together
}

}  // namespace
}  // namespace Quellfort
