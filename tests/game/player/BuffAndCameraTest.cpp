// Buffs (the shield) and the player's camera shake and telescope.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerBuffControl.h"
#include "game/player/PlayerCameraControl.h"
#include "tests/support/TestHarness.h"

namespace Quellfort {
namespace {

using Engine::Testing::TestWorld;

// Steps real buff and camera components through game time and checks what they report. The buff
// tests add shields, let seconds pass and read HasBuff and the count of BuffChanged events. The
// camera tests build a CameraRig, whose camera is a child of the player, then feed it explosions
// or telescope settings and read the trauma, the camera's local position and its field of view.
TEST(PlayerBuffControl, ShieldLastsItsDurationInGameTimeAndIsReplacedByANewOne) {
    TestWorld world(1, 0.1f);
    auto& buffs = world.Create("player").AddComponent<PlayerBuffControl>();
    int changed = 0;
    buffs.BuffChanged.Add([&] { ++changed; });
    buffs.AddShieldBuff(8);
    auto snapshot = buffs.GetBuffs();
    // 7.9 of the 8 seconds pass, so 0.1 is left. The 50 paused frames must use none of it, and the
    // 0.2 after the pause ends the shield.
    world.Seconds(7.9f);
    EXPECT_TRUE(buffs.HasBuff(BuffType::Shield));
    Engine::Time::SetTimeScale(0);  // a paused game uses no buff time
    world.Frames(50);
    EXPECT_TRUE(buffs.HasBuff(BuffType::Shield));
    Engine::Time::SetTimeScale(1);
    world.Seconds(0.2f);
    EXPECT_FALSE(buffs.HasBuff(BuffType::Shield));
    // One event for the shield's start and one for its end; the pause raises none.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(snapshot.size(), 1u);  // the copy did not change

    // After 5 of 8 seconds, 3 remain when the 2 second shield arrives. It must end 2 seconds
    // later: at 2.1 a shield that kept the longer time would still be on.
    buffs.AddShieldBuff(8);
    world.Seconds(5);
    buffs.AddShieldBuff(2);
    world.Seconds(1.9f);
    EXPECT_TRUE(buffs.HasBuff(BuffType::Shield));
    world.Seconds(0.2f);
    EXPECT_FALSE(buffs.HasBuff(BuffType::Shield));

    changed = 0;
    buffs.Clear();  // nothing to clear: no event
    EXPECT_EQ(changed, 0);
}

TEST(BuffConfig, IconsAndTheMissingKindError) {
    TestWorld world;
    auto& config = world.Create("config").AddComponent<BuffConfig>();
    EXPECT_EQ(config.GetIconSprite(BuffType::Shield), "buff_shield");
    try {
        config.GetIconSprite(static_cast<BuffType>(7));
        FAIL();
    } catch (const std::exception& e) {
        // Searching backwards from position 0 can match at the start alone, so this is a "starts
        // with" test and the rest of the message is free.
        EXPECT_EQ(std::string(e.what()).rfind("buffInfo not found, buffType:", 0), 0u);
    }
}

struct CameraRig {
    // Members are built in the order they are declared: the camera object needs the player as its
    // parent, and the camera needs its object.
    TestWorld world{1, 0.1f};
    Engine::GameObject& player = world.Create("player");
    Engine::GameObject& camObj = world.Create("camera", &player.transform());
    Engine::Camera& camera = camObj.AddComponent<Engine::Camera>();
    PlayerCameraControl& control = player.AddComponent<PlayerCameraControl>();
    CameraRig() {
        control.cameraTransform = Engine::Weak<Engine::GameObject>(camObj);
        control.playerCamera = Engine::Weak<Engine::Camera>(camera);
    }
};

TEST(PlayerCameraControl, ExplosionsAddTraumaByDistanceUpToOne) {
    CameraRig rig;
    rig.control.ShakeCamera(Engine::Vector3{0, 0, 0});
    EXPECT_FLOAT_EQ(rig.control.trauma(), 0.6f);
    rig.control.ShakeCamera(Engine::Vector3{0, 0, 22.5f});
    EXPECT_FLOAT_EQ(rig.control.trauma(), 1.0f);  // 0.6 + 0.45, clamped
    // A fresh rig is needed, because the first one is clamped at 1 and cannot show the 0.45 by
    // itself.
    CameraRig other;
    other.control.ShakeCamera(Engine::Vector3{0, 0, 22.5f});
    EXPECT_FLOAT_EQ(other.control.trauma(), 0.45f);
    other.control.ShakeCamera(Engine::Vector3{50, 0, 0});
    EXPECT_FLOAT_EQ(other.control.trauma(), 0.45f);
    other.control.ShakeCamera(0.0005f);  // too small to count
    EXPECT_FLOAT_EQ(other.control.trauma(), 0.45f);
}

TEST(PlayerCameraControl, ShakeStaysWithinItsBoundsAndDecaysToRest) {
    CameraRig rig;
    rig.control.ShakeCamera(1.0f);  // trauma 0.6: strength 0.36
    rig.world.Frame();
    Engine::Vector3 p = rig.camObj.transform().localPosition();
    // The bound on each axis is half the strength: 0.36 / 2 = 0.18, with a little room for
    // rounding.
    EXPECT_LE(std::fabs(p.x), 0.18f + 1e-6f);
    EXPECT_LE(std::fabs(p.y), 0.18f + 1e-6f);
    EXPECT_LE(std::fabs(p.z), 0.18f + 1e-6f);
    // 0.6 / 1.5 = 0.4 seconds, so the trauma is used up by now. The exact comparison with 0 also
    // shows that it does not run below zero.
    rig.world.Seconds(0.4f);  // 0.6 trauma at 1.5 per second
    EXPECT_EQ(rig.control.trauma(), 0.0f);
    rig.world.Frame();
    EXPECT_EQ(rig.camObj.transform().localPosition(), Engine::Vector3::zero());
}

TEST(PlayerCameraControl, TelescopeFieldOfView) {
    struct Case {
        bool on;
        float magnification;
        float fov;
    };
    // With the telescope on, the view narrows from 30 by 20 times the magnification, which is
    // clamped at 1: 0.5 gives 20, and 1.7 gives 10 just as 1 does. Off gives 60 whatever the
    // magnification.
    for (Case c : {Case{true, 0, 30}, Case{true, 0.5f, 20}, Case{true, 1, 10}, Case{true, 1.7f, 10},
                   Case{false, 0.3f, 60}}) {
        CameraRig rig;
        // 55 is none of the expected results, so a call that changed nothing would fail.
        rig.camera.fieldOfView = 55;
        rig.control.UseTelescope(c.on, c.magnification);
        EXPECT_FLOAT_EQ(rig.camera.fieldOfView, c.fov) << c.on << " " << c.magnification;
    }
    CameraRig fresh;
    fresh.camera.fieldOfView = 55;
    fresh.control.UseTelescope(false, 0);  // the state it starts in: no change
    EXPECT_EQ(fresh.camera.fieldOfView, 55);
}

}  // namespace
}  // namespace Quellfort
