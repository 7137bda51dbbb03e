// Projectiles: the sweep from the last root to the tip, lifetime, the sea cut-off, the player's bullet and
// shell on enemies, ground and parachutes, splash damage by distance, enemy bullets on the position, the pool.
#include <gtest/gtest.h>

#include <string>

#include "game/core/SceneUtils.h"
#include "game/player/BulletHitEffectFactory.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/PlayerBuffControl.h"
#include "tests/game/player/BattleRig.h"

namespace Quellfort::Testing {
namespace {

using Engine::Vector3;

// Fires projectiles from the factory of the battle rig, steps the world and reads the outcome from
// the enemies' hit points, the spawned effects and the number of live projectiles. The helpers set
// a projectile's damage before they fire it. Effects gather under one parent, so tests with
// several rounds clear it between them. Tests that place colliders and rely on them at once call
// SyncTransforms before the shot.
class BulletTest : public BattleRig {
protected:
    BulletV2Base& FireGunBullet(Vector3 from, Vector3 velocity, float damage) {
        BulletV2Base& bullet = bullets.CreatePlayerBulletV2();
        bullet.DamageValue = damage;
        bullet.Fire(from, velocity);
        return bullet;
    }
    PlayerCannonBulletV2& FireShell(Vector3 from, Vector3 velocity, float damage, float radius) {
        PlayerCannonBulletV2& shell = bullets.CreatePlayerCannonBulletV2();
        shell.DamageValue = damage;
        shell.DamageRadius = radius;
        shell.Fire(from, velocity);
        return shell;
    }
    // Names of the effects spawned so far.
    std::vector<std::string> Effects() {
        // The names come in child order, and the tests compare the whole list, so an extra effect
        // fails them as surely as a missing one.
        std::vector<std::string> names;
        Engine::Transform& parent = effects.effectParent->transform();
        for (int i = 0; i < parent.childCount(); ++i) names.push_back(parent.GetChild(i).gameObject().name());
        return names;
    }
};

TEST_F(BulletTest, BulletHitsAFarTargetWhenItsPathReachesItAndExpiresAfterItsLifetime) {
    TestEnemy& wall = CreateEnemy({0, 5, 201}, {40, 40, 2}, 1000);  // near face at 200
    FireGunBullet({0, 5, 0}, {0, 0, 100}, 10);
    float seconds = 0;
    // Steps frame by frame to find when the hit happens; the 3 second limit makes a miss fail
    // instead of looping forever.
    while (wall.health->Hp() == 1000 && seconds < 3) {
        world.Frame();
        seconds += FrameTime;
    }
    // 200 units at 100 per second take 2 seconds. The tolerance is a little more than one frame of
    // about 0.0167 seconds.
    EXPECT_NEAR(seconds, 2.0f, 0.02f);
    EXPECT_FLOAT_EQ(wall.health->Hp(), 990);
    EXPECT_EQ(LiveCount<PlayerGunBulletV2>(), 0u) << "a projectile hits once and goes back to its pool";

    BulletV2Base& stray = FireGunBullet({0, 5, 0}, {0, 0, -100}, 10);  // into empty sky
    // The two waits below, to 3.9 and then 4.1 seconds, bracket the end of the flight only if the
    // lifetime is 4.
    ASSERT_FLOAT_EQ(stray.maxLifeTime, 4);
    world.Seconds(3.9f);
    EXPECT_TRUE(stray.gameObject().activeSelf());
    world.Seconds(0.2f);
    // An expired projectile is switched off and kept for reuse, which is why the reference can
    // still be read here.
    EXPECT_FALSE(stray.gameObject().activeSelf());
}

// A projectile faces where it flies: along its velocity from the frame it is fired, and turning with it when
// gravity bends the path.
TEST_F(BulletTest, AProjectileFacesItsVelocityAsGravityTurnsIt) {
    // Without gravity the path is straight. With 30, the upward speed of 10 falls by about 15 in
    // the 30 frames, half a second, so the bullet ends up going down at about 5.
    for (const float gravity : {0.0f, 30.0f}) {
        BulletV2Base& bullet = FireGunBullet({0, 50, 0}, {0, 10, 100}, 10);
        bullet.gravityDownAcceleration = gravity;
        for (int frame = 0; frame < 30; ++frame) {
            world.Frame();
            // Stops at once if the bullet has ended its flight, since its facing would then say
            // nothing about a moving projectile.
            ASSERT_TRUE(bullet.gameObject().activeSelf());
            const Vector3 facing = bullet.transform().forward(), along = bullet.Velocity().Normalized();
            // Both vectors have length 1, so a distance of 0.02 is an angle of about one degree.
            EXPECT_LT(Vector3::Distance(facing, along), 0.02f) << "gravity " << gravity << " frame " << frame;
        }
        if (gravity > 0) {
            EXPECT_LT(bullet.Velocity().y, 0.0f) << "the path has turned downward";
        }
        // Ends this flight by hand, so that the next round does not run with the old bullet still
        // in the air.
        bullet.gameObject().SetActive(false);
    }
}

TEST_F(BulletTest, FastBulletCannotSkipAThinTarget) {
    // The plate is 0.05 thick and the bullet covers over 300 times that in one frame. Checking
    // positions alone could step over it; sweeping the stretch between two frames cannot.
    TestEnemy& plate = CreateEnemy({0, 5, 50}, {4, 4, 0.05f}, 100);
    FireGunBullet({0, 5, 0}, {0, 0, 1000}, 10);  // 16.7 m per frame
    world.Frames(10);
    EXPECT_FLOAT_EQ(plate.health->Hp(), 90);
}

TEST_F(BulletTest, BulletBelowTheSeaHitsNothingAndSplashesWhereItWentIn) {
    // The same shot runs twice. With the sea at 0 the bullet meets the target above the water;
    // with the sea at 8 it goes under halfway and must pass through the target without harm.
    for (float seaLevel : {0.0f, 8.0f}) {
        SCOPED_TRACE(seaLevel);
        Play().SeaLevel = seaLevel;
        TestEnemy& target = CreateEnemy({0, 4, 40}, {8, 8, 2}, 100, true);
        FireGunBullet({0, 12, 0}, {0, -10, 50}, 10);  // reaches y 4 at z 40, crossing y 8 at z 20
        world.Seconds(1.5f);
        bool reached = seaLevel == 0;
        EXPECT_EQ(target.health->Hp() < 100, reached);
        // Exactly one effect is expected: metal sparks for the hit or a splash for the sea, and
        // not both.
        EXPECT_EQ(Effects(), std::vector<std::string>{reached ? "BulletHitMetalEffect" : "WaterSplashEffect"});
        if (!reached) {
            const Vector3 splash = effects.effectParent->transform().GetChild(0).position();
            EXPECT_NEAR(splash.y, 8, 1e-4f);
            EXPECT_NEAR(splash.z, 20, 0.05f);  // on the path, not where the step after it ended
        }
        EXPECT_EQ(LiveCount<PlayerGunBulletV2>(), 0u);
        // The target and the effects must be gone before the next round, which fires along the
        // same path and compares the full list of effects again.
        Engine::DestroyImmediate(&target.gameObject());
        Kiv::Utils::NodeUtils::ClearChildrenImmediate(effects.effectParent->transform());
    }
}

TEST_F(BulletTest, AShellFallingIntoTheSeaThrowsUpALargerSplash) {
    Play().SeaLevel = 0;
    // Falling 5 units at 20 per second takes at most a quarter of a second, so one second is ample
    // for the shell to reach the sea.
    FireShell({0, 5, 0}, {0, -20, 40}, 100, 10);
    world.Seconds(1.0f);
    ASSERT_EQ(Effects(), std::vector<std::string>{"WaterSplashEffect"});
    // The scale tells this splash from a bullet's, as both use the same effect name.
    EXPECT_FLOAT_EQ(effects.effectParent->transform().GetChild(0).localScale().x, PlayerCannonBulletV2::SplashScale);
}

TEST_F(BulletTest, GunBulletDamagesRoundedAndSparksOnlyOnMetal) {
    struct Case {
        bool metal;
        float damage;
        float hpLeft;
        bool spark;
    };
    float x = 0;
    // Halves round to the even number: 2.5 takes 2 hit points and leaves 198, while 3.5 takes 4
    // and leaves 196. The first two cases differ in the metal flag alone, which decides the spark.
    for (Case c : {Case{true, 10, 190, true}, Case{false, 10, 190, false}, Case{false, 2.5f, 198, false},
                   Case{false, 3.5f, 196, false}}) {
        TestEnemy& enemy = CreateEnemy({x, 5, 30}, {2, 2, 2}, 200, c.metal);
        // Removes what the previous case spawned, so that the list below holds this shot's effects
        // alone.
        Kiv::Utils::NodeUtils::ClearChildrenImmediate(effects.effectParent->transform());
        FireGunBullet({x, 5, 0}, {0, 0, 100}, c.damage);
        world.Seconds(0.5f);
        EXPECT_FLOAT_EQ(enemy.health->Hp(), c.hpLeft) << "damage " << c.damage;
        EXPECT_EQ(Effects(), c.spark ? std::vector<std::string>{"BulletHitMetalEffect"} : std::vector<std::string>{});
        // Earlier enemies stay in the world. They are 2 wide, so a step of 10 keeps each shot
        // clear of them.
        x += 10;
    }
}

TEST_F(BulletTest, GunBulletOnGroundLeavesAPuffOfTheGroundOnCoverChipsAndDamagesNothing) {
    // Both blocks have the same shape and distance and differ in their layer, which decides
    // between the sand and the rock effect.
    CreateBlock({0, 0, 30}, {10, 2, 2}, GameConfig::LAYER_GROUND());
    CreateBlock({20, 0, 30}, {10, 2, 2}, GameConfig::LAYER_MOUNTING());
    FireGunBullet({0, 0, 0}, {0, 0, 100}, 10);
    FireGunBullet({20, 0, 0}, {0, 0, 100}, 10);
    world.Seconds(0.5f);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"SandHitEffect", "RockHitEffect"}));
    EXPECT_EQ(LiveCount<PlayerGunBulletV2>(), 0u);
}

// The impact takes the look of the ground where it lands, read from its height above the sea and the surface's
// slope (it looks along the normal), through the real impact templates.
TEST_F(BulletTest, AGroundImpactLooksLikeTheGroundItHit) {
    Play().SeaLevel = 1;
    struct Case {
        Vector3 point;
        Vector3 normal;
        bool cover;
        const char* effect;
    };
    // The wall's normal is mostly horizontal. At unit length its upward part is about 0.29, a
    // slope of some 73 degrees.
    const Vector3 up{0, 1, 0}, wall{0, 0.3f, -1};
    // With the sea at 1, the heights above it are 0.1 for the splash, 1 for sand, 5 for dirt and
    // 49 for rock. A steep face gives rock where level ground gives dirt. Cover turns the sand at
    // height 2 into rock but keeps the dirt at height 6.
    for (const Case& c : {Case{{0, 1.1f, 0}, up, false, "water_splash"}, Case{{0, 2, 0}, up, false, "sand"},
                          Case{{0, 6, 0}, up, false, "dirt"}, Case{{0, 6, 0}, wall, false, "rock_puff"},
                          Case{{0, 50, 0}, up, false, "rock_puff"}, Case{{0, 2, 0}, up, true, "rock_puff"},
                          Case{{0, 6, 0}, up, true, "dirt"}}) {
        SCOPED_TRACE(c.effect);
        Engine::GameObject* impact = c.cover ? effects.SpawnRockHitEffect(c.point, c.normal.Normalized())
                                             : effects.SpawnSandHitEffect(c.point, c.normal.Normalized());
        // The checks below read through this pointer, so the test must stop here if nothing was
        // spawned.
        ASSERT_NE(impact, nullptr);
        world.Frame();
        EXPECT_EQ(impact->GetComponent<Engine::ParticleSystem>()->effect, c.effect);
        Kiv::Utils::NodeUtils::ClearChildrenImmediate(effects.effectParent->transform());
    }
}

TEST_F(BulletTest, BulletOnAParachuteCutsItWithoutDamage) {
    // The first point is the trooper and the second its parachute, 5 higher. The bullet flies at
    // the parachute's height and passes well over the body.
    TestParatrooper& trooper = CreateParatrooper({0, 5, 30}, {0, 10, 30});
    FireGunBullet({0, 10, 0}, {0, 0, 100}, 10);
    world.Seconds(0.5f);
    EXPECT_EQ(trooper.parachuteCuts, 1);
    // The bullet carries 10 damage, as much as the trooper has hit points, so a cut that also did
    // damage would leave nothing.
    EXPECT_FLOAT_EQ(trooper.health->Hp(), 10);
    EXPECT_EQ(LiveCount<PlayerGunBulletV2>(), 0u);
}

TEST_F(BulletTest, ShellSplashFallsOffWithTheDistanceToEachEnemy) {
    TestEnemy& tank = CreateEnemy({0, 1, 30}, {2, 2, 2}, 500);   // hit on its top at (0, 2, 30)
    TestEnemy& truck = CreateEnemy({0, 8, 30}, {2, 2, 2}, 500);  // its underside 5 above the impact
    // Reaches 8 units from the impact, but its pivot lies beyond the radius and the ray toward it ends short.
    TestEnemy& reaching = CreateEnemy({9, 4, 45}, {2, 2, 30}, 500);
    TestEnemy& outside = CreateEnemy({30, 1, 30}, {2, 2, 2}, 500);
    // Physics must know where the new colliders are before the first frame, because the shell
    // strikes in that frame.
    Engine::Physics::SyncTransforms();
    // The shell starts 1 above the tank and falls about 1.67 per frame, so it lands at once and
    // two frames are enough.
    FireShell({0, 3, 30}, {0, -100, 0}, 100, 10);
    world.Frames(2);
    // The direct hit takes the full 100. The truck is 5 away with a radius of 10, so it takes 100
    // * (1 - 5 / 10) = 50.
    EXPECT_FLOAT_EQ(tank.health->Hp(), 400);
    EXPECT_FLOAT_EQ(truck.health->Hp(), 450);
    EXPECT_FLOAT_EQ(reaching.health->Hp(), 500);
    EXPECT_FALSE(reaching.IsDead());
    EXPECT_FLOAT_EQ(outside.health->Hp(), 500);
    EXPECT_EQ(LiveCount<PlayerCannonBulletV2>(), 0u);
}

TEST_F(BulletTest, ShellHitsEachEnemyOnceEvenWithSeveralColliders) {
    TestEnemy& tank = CreateEnemy({0, 0, 30}, {2, 2, 2}, 500);
    // The turret is a second collider of the same enemy, also on the enemy layer, about 8 from the
    // impact and so within the radius of 10.
    Engine::GameObject& turret = world.Create("turret", &tank.transform());
    turret.SetLayer(GameConfig::LAYER_ENAMY());
    turret.transform().SetPosition({3, 0, 30});
    turret.AddComponent<Engine::BoxCollider>(Vector3{2, 2, 2});
    CreateBlock({0, -1, 30}, {40, 2, 40}, GameConfig::LAYER_GROUND());
    Engine::Physics::SyncTransforms();
    // The ground's top is at height 0. The sea is put well below it, so that the shell ends on the
    // ground and not in the water.
    Play().SeaLevel = -10;
    FireShell({-6, 3, 30}, {0, -100, 0}, 100, 10);  // onto the ground 5 beside the tank's near side
    world.Frames(2);
    // One splash at distance 5 takes 50. Had the turret been counted as an enemy of its own, more
    // would be missing.
    EXPECT_FLOAT_EQ(tank.health->Hp(), 450);
}

TEST_F(BulletTest, DirectHitDealsFullDamageEvenFarFromTheEnemysPivot) {
    // The hull's collider sits on a child 6 m ahead of the enemy's pivot.
    TestEnemy& tank = CreateEnemy({0, 1, 30}, {0.1f, 0.1f, 0.1f}, 500);
    Engine::GameObject& hull = world.Create("hull", &tank.transform());
    hull.SetLayer(GameConfig::LAYER_ENAMY());
    hull.transform().SetPosition({0, 1, 36});
    hull.AddComponent<Engine::BoxCollider>(Vector3{2, 2, 2});
    Engine::Physics::SyncTransforms();
    // At height 1.5 the shell passes over the tiny box at the pivot, whose top is at 1.05, and
    // strikes the hull at z 35.
    FireShell({0, 1.5f, 20}, {0, 0, 100}, 100, 10);  // onto the hull's rear face, which looks at the pivot
    world.Seconds(0.5f);
    // The impact is 5 from the pivot, so a splash measured from there would take about 50. The
    // enemy that was struck must lose the whole 100.
    EXPECT_FLOAT_EQ(tank.health->Hp(), 400);
}

TEST_F(BulletTest, EnemyBulletsHitOnlyThePositionThroughCoverAndNotThroughTheShield) {
    Player& player = CreatePlayer();
    Vector3 camera = player.GetCameraPosition();
    // Aims at the camera from any side at 100 units per second. The shots below start 60 away and
    // arrive after 0.6 seconds, within the one second each is given.
    auto fireAtPlayer = [&](Vector3 from) {
        BulletV2Base& bullet = bullets.CreateEnemyGunBullet();
        bullet.DamageValue = 5;
        bullet.Fire(from, (camera - from).Normalized() * 100);
    };
    CreateBlock(camera + Vector3{0, 0, 20}, {6, 6, 1}, GameConfig::LAYER_MOUNTING());  // cover: flown through
    fireAtPlayer(camera + Vector3{0, 0, 60});
    world.Seconds(1);
    // 500 hit points less the bullet's 5, although the cover stood in its path.
    EXPECT_FLOAT_EQ(player.health->Hp(), 495);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"MetalHitEffect"}));

    CreateBlock(camera + Vector3{20, 0, 0}, {1, 6, 6}, GameConfig::LAYER_GROUND());  // ground: stops it
    fireAtPlayer(camera + Vector3{60, 0, 0});
    world.Seconds(1);
    // Still 495: the ground block stopped this one.
    EXPECT_FLOAT_EQ(player.health->Hp(), 495);

    // The shield outlasts the flight, so it is still on when the bullet arrives.
    player.playerBuffControl->AddShieldBuff(8);
    fireAtPlayer(camera + Vector3{0, 0, 60});
    world.Seconds(1);
    EXPECT_FLOAT_EQ(player.health->Hp(), 495);
    EXPECT_EQ(LiveCount<CommonEnemyBulletV2>(), 0u);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"MetalHitEffect"}));  // the shielded hit still sparks
}

TEST_F(BulletTest, PoolReusesProjectilesAfterWarmUp) {
    // The wall's near face is at 19.5. A gun bullet at 160 per second gets there in about 8 frames
    // and an enemy shell at 100 in about 12.
    CreateBlock({0, 5, 20}, {40, 40, 1}, GameConfig::LAYER_DEFAULT());
    auto volley = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < 3; ++i) FireGunBullet({static_cast<float>(i), 5, 0}, {0, 0, 160}, 1);
            bullets.CreateEnemyTankBullet().Fire({0, 5, 0}, {0, 0, 100});
            world.Frame();
        }
    };
    // The warm-up is several times longer than either flight, so by its end projectiles return as
    // fast as new ones are fired and the pools have stopped growing.
    volley(60);
    std::size_t gunBullets = CreatedCount<PlayerGunBulletV2>();
    std::size_t enemyShells = CreatedCount<CommonEnemyBulletV2>();
    std::size_t components = world.runtime().LiveComponentCount();
    // The warm-up fired 180 gun bullets. At 3 per frame and some 8 frames in flight about 24 exist
    // at once, so 30 leaves a margin.
    EXPECT_LE(gunBullets, 3u * 10u);  // only those in flight at once, not one per shot
    // Another 720 gun bullets and 240 enemy shells must be served from objects that already exist.
    volley(240);
    EXPECT_EQ(CreatedCount<PlayerGunBulletV2>(), gunBullets);
    EXPECT_EQ(CreatedCount<CommonEnemyBulletV2>(), enemyShells);
    // The count of all components also shows that nothing else, such as the hit effects, piles up
    // during the volley.
    EXPECT_EQ(world.runtime().LiveComponentCount(), components);
}

// The shield's glow on the real position: it plays exactly while the shield lasts.
TEST_F(BulletTest, TheShieldGlowsAroundThePositionWhileItLasts) {
    Player& player = CreatePlayer();
    ASSERT_NE(player.playerBuffControl.Get(), nullptr);
    Engine::ParticleSystem* glow = player.playerBuffControl->shieldEffect;
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->effect, "shield_glow");
    // A frame without a shield comes first, to show that the glow does not start by itself.
    world.Frame();
    EXPECT_FALSE(glow->isPlaying());
    player.playerBuffControl->AddShieldBuff(2);
    world.Frame();
    EXPECT_TRUE(glow->isPlaying());
    world.Seconds(1.5f);
    EXPECT_TRUE(glow->isPlaying()) << "the glow loops for as long as the shield";
    // Together with the waits above, a little over 2.1 seconds have passed, just beyond the
    // shield's 2.
    world.Seconds(0.6f);
    EXPECT_FALSE(glow->isPlaying());
}

}  // namespace
}  // namespace Quellfort::Testing
