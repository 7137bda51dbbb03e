// The bot on the real ability pop-up: it watches the video, spends every point with taps on the rows it prefers,
// and closes the pop-up; with every ability at the top it watches nothing.
#include <gtest/gtest.h>

#include "game/autoplay/AbilityScreenBot.h"
#include "game/progression/AbilityID.h"
#include "game/services/KivRewardAdManager.h"
#include "game/services/OfflineRewardVideo.h"
#include "tests/game/abilities/AbilityWorld.h"

namespace Quellfort::Testing {
namespace {

using Ability::AbilityID;
using Autoplay::AbilityScreenBot;

class AbilityBot : public AbilityWorld {
protected:
    AbilityBot() {
        Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, true);
        Quipforge::KivRewardAdManager::Instance().Init();
    }
    // Opens the pop-up and lets the bot work until it has closed it (at most a minute).
    void Visit(AbilityScreenBot& bot) {
        ASSERT_NE(OpenAbilityScreen(), nullptr);
        for (int frame = 0; frame < 3600 && !bot.Done(); ++frame) {
            bot.Tick();
            world.Frame();
        }
        ASSERT_TRUE(bot.Done());
    }
};

TEST_F(AbilityBot, WatchesTheVideoSpendsEveryPointAndCloses) {
    GivePoints(2);
    AbilityScreenBot bot;
    Visit(bot);
    EXPECT_TRUE(bot.videoWatched());
    EXPECT_EQ(bot.strengthened(), 5);
    EXPECT_EQ(game().GetSurplusAbilityPoint(), 0);
    EXPECT_EQ(game().UserDataService().SumAbilityLevels(), 5);
    // Hit points and the machine gun first, then the cannon's power and the reloading; magazines last.
    for (int id : {AbilityID::Armor, AbilityID::GunPower, AbilityID::GunFireRate, AbilityID::CannonPower,
                   AbilityID::Reloading})
        EXPECT_EQ(Level(id), 1) << id;
    EXPECT_EQ(bot.surplusShown(), 0);
    EXPECT_EQ(bot.levelsShown().at(AbilityID::GunFireRate), 1);
    EXPECT_EQ(world.runtime().FindObjectOfType<AbilityStrengthenPopup>(), nullptr);
}

TEST_F(AbilityBot, WithEveryAbilityAtTheTopItWatchesNoVideo) {
    for (const Ability::IAbility* ability : game().AbilityService().GetAllAbilities()) SetLevel(ability->ID(), 25);
    GivePoints(9 * 25 + 1);
    AbilityScreenBot bot;
    Visit(bot);
    EXPECT_FALSE(bot.videoWatched());
    EXPECT_EQ(bot.strengthened(), 0);
    EXPECT_TRUE(Analytics().empty());
    EXPECT_EQ(bot.surplusShown(), 1);
}

}  // namespace
}  // namespace Quellfort::Testing
