// The bot on the real main menu: it spends the points on the ability pop-up, then finds its stage in the stage
// list, paging to it, and starts it; a locked stage is a failure with its reason.
#include <gtest/gtest.h>

#include "game/autoplay/MenuBot.h"
#include "game/menu/abilities/AbilityStrengthenPopup.h"
#include "tests/game/menu/MenuWorld.h"

namespace Quellfort::Testing {
namespace {

using Autoplay::MenuBot;

class MenuBotOnTheMenu : public MenuWorld {
protected:
    // Ticks the bot before every frame until it is finished or has failed (at most its own time limit).
    void Play(MenuBot& bot) {
        const int frames = static_cast<int>(MenuBot::TimeLimitSeconds * 60) + 60;
        for (int i = 0; i < frames && !bot.Finished() && !bot.Failed(); ++i) {
            bot.Tick();
            if (world->runtime().FindObjectOfType<AbilityStrengthenPopup>()) sawAbilities = true;
            world->Frame();
        }
    }
    bool sawAbilities = false;
};

TEST_F(MenuBotOnTheMenu, PagesBackToAPassedStageAndStartsIt) {
    for (int n = 1; n <= 10; ++n) data().PassStage(StageCategory::Basic, n, 3);
    for (int n = 1; n <= 12; ++n) data().PassStage(StageCategory::Advanced, n, 1 + n % 3);
    data().IncreaseExtraAbilityPoint(2);
    OpenMenu();
    MenuBot bot(StageCategory::Advanced, 5);
    Play(bot);
    ASSERT_TRUE(bot.Finished()) << bot.failure();
    EXPECT_TRUE(menu().IsLoading());
    EXPECT_EQ(GameManager::Instance().StageCategory, StageCategory::Advanced);
    EXPECT_EQ(GameManager::Instance().StageNum, 5);
    EXPECT_TRUE(sawAbilities);
    EXPECT_EQ(GameManager::Instance().GetSurplusAbilityPoint(), 0) << "the two points and the video's three are spent";
    EXPECT_EQ(bot.abilities().strengthened(), 5);
    // It read the first page's stars on its way to stage 5.
    EXPECT_EQ(bot.starsShown().at(5), 1 + 5 % 3);
    EXPECT_EQ(bot.starsShown().at(1), 1 + 1 % 3);
}

TEST_F(MenuBotOnTheMenu, ALockedStageIsAFailureWithItsReason) {
    OpenMenu();
    MenuBot bot(StageCategory::Basic, 3, false);
    Play(bot);
    EXPECT_TRUE(bot.Failed());
    EXPECT_EQ(bot.failure(), "stage 3 is locked");
    EXPECT_FALSE(menu().IsLoading());
    EXPECT_FALSE(bot.abilities().videoWatched());
}

}  // namespace
}  // namespace Quellfort::Testing
