// The way a player goes through the game: menu, stage, battle, and back to the menu from the result dialog or
// the pause dialog's quit, with the battle's objects gone, its result saved and shown by the menu at once.
#include <string>

#include "engine/core/GameObject.h"
#include "game/battle/QuellfortGame.h"
#include "game/core/EnemyType.h"
#include "game/progression/GamePlayService.h"
#include "engine/core/Time.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/ui/GameOverDialog.h"
#include "game/ui/GameOverWaitingDialog.h"
#include "game/ui/MessageBox.h"
#include "tests/game/menu/MenuWorld.h"

namespace Quellfort::Testing {
namespace {

class MenuRoundTrip : public MenuWorld {
protected:
    // From the menu into the battle of basic stage `stage`, through the stage list.
    void StartStage(int stage) {
        StageSelectionPopup* popup = ShowStages(StageCategory::Basic);
        ASSERT_NE(popup, nullptr);
        Tap(popup->Items()[static_cast<std::size_t>(stage - 1)]->gameObject());
        ASSERT_TRUE(RunUntil([] { return QuellfortGame::Instance() != nullptr; }, 40));
        ASSERT_TRUE(RunUntil([] { return QuellfortGame::Instance()->State() == QuellfortGame::BattleState::Playing; },
                             120));
    }
    GamePlayService& play() { return GameManager::Instance().GamePlayService(); }
    GameOverDialog* ResultDialog() {
        GameOverDialog* dialog = world->runtime().FindObjectOfType<GameOverDialog>();
        return dialog && dialog->gameObject().activeInHierarchy() ? dialog : nullptr;
    }
    GameOverWaitingDialog* OpenWaitingDialog() {
        GameOverWaitingDialog* dialog = world->runtime().FindObjectOfType<GameOverWaitingDialog>();
        return dialog && dialog->gameObject().activeInHierarchy() ? dialog : nullptr;
    }
    void BackToMenuFromResult() {
        ASSERT_TRUE(RunUntil([this] { return ResultDialog() != nullptr; }, 600));
        world->RealSeconds(1.0f);
        Tap("Back", &ResultDialog()->gameObject());
        world->Frame();
    }
};

TEST_F(MenuRoundTrip, BackToTheMenuFromAWonBattleLeavesNoBattleObjectAndShowsTheNewStars) {
    OpenMenu();
    const long menuObjects = Engine::GameObject::LiveCount();
    const std::string statusBefore = menu().statusText->text;
    StartStage(1);
    EXPECT_GT(Engine::GameObject::LiveCount(), menuObjects);
    play().KillEnemy(EnemyType::Soldier, play().SurplusEnemyCount());
    BackToMenuFromResult();

    ASSERT_EQ(SceneName(), Scenes::MenuSceneName);
    ASSERT_NE(MainMenu::Instance(), nullptr);
    EXPECT_EQ(QuellfortGame::Instance(), nullptr);
    EXPECT_EQ(Engine::GameObject::LiveCount(), menuObjects);
    EXPECT_NE(menu().statusText->text, statusBefore);  // the battle's bonus points
    // The save on disk has the win: a new manager reads it again.
    GameManager::ResetForTesting();
    EXPECT_EQ(GameManager::Instance().UserDataService().GetStageMaxPassedNum(StageCategory::Basic), 1);
    StageSelectionPopup* popup = ShowStages(StageCategory::Basic);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Items()[0]->passedGameObj->activeSelf());
    EXPECT_TRUE(popup->Items()[1]->notPassedGameObj->activeSelf());
}

TEST_F(MenuRoundTrip, TheResultDialogGoesOnToTheNextStageOrRetriesInTheSameBattleScene) {
    OpenMenu();
    StartStage(1);
    play().KillEnemy(EnemyType::Soldier, play().SurplusEnemyCount());
    ASSERT_TRUE(RunUntil([this] { return ResultDialog() != nullptr; }, 600));
    world->RealSeconds(1.0f);
    Tap("NextStage", &ResultDialog()->gameObject());
    ASSERT_TRUE(RunUntil([] { return QuellfortGame::Instance()->State() == QuellfortGame::BattleState::Playing; },
                         120));
    EXPECT_EQ(GameManager::Instance().StageNum, 2);
    EXPECT_EQ(SceneName(), GameSceneKey());

    // Lost: give up the continue, then retry the same stage from the result dialog.
    Health& health = *Player::Instance()->health;
    health.Damage(health.Hp() + 1000.0f);
    ASSERT_TRUE(RunUntil([this] { return OpenWaitingDialog() != nullptr; }, 600));
    world->RealSeconds(1.0f);
    Tap("GiveUp", &OpenWaitingDialog()->gameObject());
    ASSERT_TRUE(RunUntil([this] { return ResultDialog() != nullptr; }, 600));
    world->RealSeconds(1.0f);
    Tap("RestartStage", &ResultDialog()->gameObject());
    ASSERT_TRUE(RunUntil([] { return QuellfortGame::Instance()->State() == QuellfortGame::BattleState::Playing; },
                         120));
    EXPECT_EQ(GameManager::Instance().StageNum, 2);
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 1);
}

TEST_F(MenuRoundTrip, QuittingFromThePauseDialogLandsOnTheMenuWithTheBattleGone) {
    OpenMenu();
    const long menuObjects = Engine::GameObject::LiveCount();
    StartStage(1);
    Tap("Pause");
    Tap("Quit");
    Kiv::Common::MessageBox& box = *Kiv::Common::TopUIManager::Instance()->messageBox;
    ASSERT_TRUE(box.gameObject().activeSelf());
    Tap(Widget("OK", &Widget("OKCancel", &box.gameObject())));
    world->Frame();
    ASSERT_EQ(SceneName(), Scenes::MenuSceneName);
    EXPECT_EQ(Engine::GameObject::LiveCount(), menuObjects);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);  // the pause does not outlive its battle
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 0);
}

}  // namespace
}  // namespace Quellfort::Testing
