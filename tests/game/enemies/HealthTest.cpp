// Hit points: death threshold, events and their order, rebirth, and the time-pause control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/enemies/Health.h"
#include "game/enemies/TimePauseControl.h"
#include "tests/support/TestHarness.h"

namespace Quellfort {
namespace {

using Engine::Testing::TestWorld;

// Checks hit points together with the order in which their events fire. Watched subscribes to a
// fresh Health before a test calls Init, so the log holds the events from that first call on. The
// world is declared before the health because the health is created in it, and the handlers keep a
// pointer to the Watched, so it must not be moved. The last test stands apart and works on the
// global time scale.
struct Watched {
    TestWorld world;
    Health& health = world.Create("h").AddComponent<Health>();
    std::vector<std::string> events;
    Watched() {
        health.Changed.Add([this] { events.push_back("Changed"); });
        health.Damaged.Add([this] { events.push_back("Damaged"); });
        health.Healed.Add([this] { events.push_back("Healed"); });
    }
};

TEST(Health, DiesAtOneThousandthOrLessWithZeroHitPoints) {
    Watched w;
    w.health.Init(0);
    EXPECT_TRUE(w.health.Dead());
    w.health.Init(10);
    EXPECT_FALSE(w.health.Dead());
    // Leaves 10 - 9.9995 = 0.0005, under the threshold of 0.001, so the rest is dropped and the
    // hit points read exactly 0.
    w.health.Damage(9.9995f);
    EXPECT_TRUE(w.health.Dead());
    EXPECT_EQ(w.health.Hp(), 0.0f);
    // One Changed comes from each Init, then Damage fires Damaged before Changed.
    EXPECT_EQ(w.events, (std::vector<std::string>{"Changed", "Changed", "Damaged", "Changed"}));
}

TEST(Health, RatioCriticalHealAndRebirth) {
    Watched w;
    w.health.Init(100);
    w.health.Damage(70);
    EXPECT_FLOAT_EQ(w.health.Ratio(), 0.3f);
    EXPECT_TRUE(w.health.IsCritical());
    w.health.Heal(500);
    EXPECT_EQ(w.health.Hp(), 100.0f);
    w.health.Damage(200);
    ASSERT_TRUE(w.health.Dead());
    w.events.clear();
    w.health.Rebirth();
    EXPECT_FALSE(w.health.Dead());
    EXPECT_EQ(w.health.Hp(), 100.0f);
    EXPECT_EQ(w.events, (std::vector<std::string>{"Healed", "Changed"}));
    w.health.Damage(-50);  // negative damage heals past the total: no check, as designed
    EXPECT_EQ(w.health.Hp(), 150.0f);
    // The ratio is capped: 150 of 100 hit points still gives 1.
    EXPECT_EQ(w.health.Ratio(), 1.0f);
}

TEST(TimePauseControl, StopsGameTimeWhileEnabledAndRestoresTheScale) {
    TestWorld world;
    // A scale other than 1 shows that the earlier value comes back, not a default.
    Engine::Time::SetTimeScale(0.5f);
    auto& pause = world.Create("dialog").AddComponent<TimePauseControl>();
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    pause.SetEnabled(false);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
}

}  // namespace
}  // namespace Quellfort
