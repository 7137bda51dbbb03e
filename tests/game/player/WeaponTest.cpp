// Weapons: ability values on the magazine, cool-down and reload; the order of the reload events; the barrel
// order of the machine gun; the inactive weapon's frozen reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "game/player/GunBarrel.h"
#include "tests/game/player/BattleRig.h"

namespace Quellfort::Testing {
namespace {

// Checks weapons both alone and as part of a player's tank. A bare gun takes its base values from
// BareGun and its ability ratios from Init, which keeps the arithmetic apart from any player
// set-up. Record turns both kinds of event into strings in one list, so their order can be
// compared as well as their content. A bare gun has no player to advance its reload, so a small
// driver component does it each frame.
class WeaponTest : public BattleRig {
protected:
    // A bare machine gun (no barrels) with the given base values.
    Gun& BareGun(float coolDown, int ammo) {
        Gun& gun = world.Create("gun").AddComponent<Gun>();
        gun.coolDownDuration = coolDown;
        gun.totalAmmo = ammo;
        return gun;
    }
    // Records AmmoChanged and Reloading as "ammo c/t" and "reload b p".
    void Record(WeaponBase& weapon) {
        weapon.AmmoChanged.Add([this](int c, int t) { events.push_back("ammo " + std::to_string(c) + "/" +
                                                                       std::to_string(t)); });
        // A bool streams as 1 or 0 and whole floats print without decimals, so the start of a
        // reload reads "reload 1 0" and its end "reload 0 1".
        weapon.Reloading.Add([this](bool r, float p) {
            std::ostringstream s;
            s << "reload " << r << " " << p;
            events.push_back(s.str());
            progress.push_back(p);
        });
    }
    std::vector<std::string> events;
    std::vector<float> progress;
};

// Advances a weapon's reload every frame, as the player does for the active weapon.
class ReloadDriver : public Engine::Component {
public:
    // Not owned, and Update follows it without a check, so it must be set before the first frame
    // runs.
    WeaponBase* weapon = nullptr;
    void Update() override { weapon->Update_Reloading(); }
};

TEST_F(WeaponTest, AbilityValuesScaleCoolDownMagazineAndReload) {
    struct Case {
        float coolDown;
        int ammo;
        float fireRate, ammoRatio, reload;
        float actualCoolDown;
        int actualAmmo;
        float actualReload;
    };
    // Cool-down and reload time are divided by 1 + ratio, ammo is multiplied by it: with 0.2, 0.5
    // s becomes 0.5 / 1.2, the 3 s reload becomes 2.5 s and 100 rounds become 120. Halves go to
    // the even number, so 25 * 1.5 = 37.5 gives 38 but 7 * 1.5 = 10.5 gives 10.
    for (Case c : {Case{0.5f, 100, 1, 1, 1, 0.25f, 200, 1.5f},
                   Case{0.5f, 100, 0.2f, 0.2f, 0.2f, 0.5f / 1.2f, 120, 2.5f},
                   Case{0.5f, 100, 0, 0.04f, 0, 0.5f, 104, 3}, Case{0.5f, 25, 0, 0.5f, 0, 0.5f, 38, 3},
                   Case{0.5f, 7, 0, 0.5f, 0, 0.5f, 10, 3} /* 10.5 to the even 10 */}) {
        Gun& gun = BareGun(c.coolDown, c.ammo);
        gun.Init(c.fireRate, c.ammoRatio, c.reload);
        EXPECT_NEAR(gun.ActualCoolDownDuration(), c.actualCoolDown, 1e-5f);
        EXPECT_EQ(gun.ActualTotalAmmo(), c.actualAmmo) << c.ammo << " × " << 1 + c.ammoRatio;
        EXPECT_EQ(gun.CurrentAmmo(), c.actualAmmo);
        EXPECT_NEAR(gun.ActualReloadingDuration(), c.actualReload, 1e-5f);
    }
}

TEST_F(WeaponTest, LastRoundStartsTheReloadAndTheReloadEndsFull) {
    Gun& gun = BareGun(0.1f, 2);
    gun.Init(0, 0, 0);
    gun.Reset();
    Record(gun);
    gun.Fire({0, 0, 10});
    gun.Fire({0, 0, 10});
    // Both shots count although no time passes between them, so Fire itself does not hold back for
    // the cool-down. Starting the reload reports the empty magazine a second time before the
    // reloading event.
    EXPECT_EQ(events, (std::vector<std::string>{"ammo 1/2", "ammo 0/2", "ammo 0/2", "reload 1 0"}));
    EXPECT_TRUE(gun.IsReloading());
    gun.Fire({0, 0, 10});  // empty and already reloading: nothing
    EXPECT_EQ(events.size(), 4u);

    events.clear();
    progress.clear();
    world.Create("driver").AddComponent<ReloadDriver>().weapon = &gun;
    world.Seconds(3.1f);
    ASSERT_GE(events.size(), 3u);
    // The refill is reported before the end of the reload.
    EXPECT_EQ(events[events.size() - 2], "ammo 2/2");
    EXPECT_EQ(events.back(), "reload 0 1");
    EXPECT_EQ(std::count(events.begin(), events.end(), "ammo 2/2"), 1);
    // The last entry is the closing 1 and is left out; the entries before it must rise strictly
    // between 0 and 1.
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_GT(progress[i], 0);
        EXPECT_LT(progress[i], 1);
        if (i > 0) {
            EXPECT_GT(progress[i], progress[i - 1]);
        }
    }
    // One progress event per frame over the 3 s base reload, give or take 2 frames.
    EXPECT_NEAR(static_cast<float>(progress.size()), 3.0f / FrameTime, 2);
    EXPECT_FALSE(gun.IsReloading());
    EXPECT_EQ(gun.CurrentAmmo(), 2);
}

TEST_F(WeaponTest, MachineGunBarrelsFireInTurnFromTheirMuzzles) {
    Player& player = CreatePlayer();
    Gun& gun = *player.gun;
    ASSERT_EQ(gun.gunBarrels.size(), 3u);
    std::vector<int> order;
    for (int shot = 0; shot < 4; ++shot) {
        std::vector<int> before;
        for (auto& barrel : gun.gunBarrels) before.push_back(barrel->muzzleFlash->playCount());
        gun.Fire(CameraPoint() + Engine::Vector3{0, 0, 100});
        for (std::size_t i = 0; i < gun.gunBarrels.size(); ++i)
            if (gun.gunBarrels[i]->muzzleFlash->playCount() > before[i]) order.push_back(static_cast<int>(i));
        // The newest bullet starts at that barrel's muzzle.
        auto live = world.runtime().FindObjectsOfType<PlayerGunBulletV2>();
        ASSERT_FALSE(live.empty());
        GunBarrel& fired = *gun.gunBarrels[static_cast<std::size_t>(order.back())];
        Engine::Vector3 muzzle = fired.firePoint->transform().position();
        bool fromMuzzle = false;
        // No frame runs between the shot and this check, so a new bullet has not yet left the
        // muzzle point.
        for (auto* b : live) fromMuzzle |= Engine::Vector3::Distance(b->transform().position(), muzzle) < 1e-4f;
        EXPECT_TRUE(fromMuzzle) << "shot " << shot;
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(WeaponTest, InactiveWeaponsReloadStandsStillUntilItIsActiveAgain) {
    Player& player = CreatePlayer();
    Gun& gun = *player.gun;
    PressForOneFrame({"Fire"});
    PressForOneFrame({"Reload"});
    ASSERT_TRUE(gun.IsReloading());
    world.Seconds(1);
    PressForOneFrame({"SwitchWeapon"});
    float remaining = gun.ReloadingTimer();
    EXPECT_NEAR(remaining, 2.0f, 0.05f);
    // Longer than the 2 s left, so a reload that kept running would be finished by now.
    world.Seconds(5);
    EXPECT_TRUE(gun.IsReloading());
    EXPECT_FLOAT_EQ(gun.ReloadingTimer(), remaining);

    PressForOneFrame({"SwitchWeapon"});
    EXPECT_FLOAT_EQ(gun.ReloadingTimer(), remaining);  // the switch frame itself does not advance it
    // Stops 0.1 s short of the end; the next 0.15 s cross it, leaving 0.05 s for frame rounding.
    world.Seconds(remaining - 0.1f);
    EXPECT_TRUE(gun.IsReloading());
    world.Seconds(0.15f);
    EXPECT_FALSE(gun.IsReloading());
    EXPECT_EQ(gun.CurrentAmmo(), gun.ActualTotalAmmo());
}

}  // namespace
}  // namespace Quellfort::Testing
