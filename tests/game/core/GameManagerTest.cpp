// The process-wide manager: defaults, spare ability points, passing the selected stage, the one-time platform
// initialisation and the way back to the main menu.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/GameConfig.h"
#include "game/progression/AbilityService.h"
#include "game/progression/GameManager.h"
#include "game/progression/IPlatformService.h"
#include "game/progression/UserDataService.h"
#include "game/services/KivTapDB.h"
#include "tests/game/core/FreshGame.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {
namespace {

// Counts the calls that reach the platform and stores nothing.
struct CountingPlatformService : Platform::IPlatformService {
    // Points at a counter in the test, since the service itself is moved into the manager and the
    // test keeps no handle to it. The counter must be alive whenever Init is called.
    int* initCalls;
    explicit CountingPlatformService(int* calls) : initCalls(calls) {}
    void Init() override { ++*initCalls; }
    std::string LoadUserData(const Platform::UserDataCheck& = {}) override { return {}; }
    void StoreUserData(const std::string&) override {}
};

using GameManagerTest = FreshGame;

TEST_F(GameManagerTest, StartsWithTheDirectBattleStageAndSoundOn) {
    // Both values are set away from their defaults, so the checks below can pass only if the
    // restart really built new state.
    game().Mute = true;
    game().StageNum = 4;
    GameManager& fresh = Restart();
    EXPECT_EQ(fresh.StageNum, -1);
    EXPECT_EQ(fresh.StageCategory, StageCategory::Basic);
    EXPECT_FALSE(fresh.Mute);
    EXPECT_EQ(&fresh, &GameManager::Instance());
}

TEST_F(GameManagerTest, SpareAbilityPointsAreEarnedPlusExtraMinusLevelsAndMayGoNegative) {
    UserDataService& data = game().UserDataService();
    data.IncreaseBonusPoint(1040);  // 2 points earned
    data.IncreaseExtraAbilityPoint(3);
    // 2 earned + 3 extra, with no levels bought yet.
    EXPECT_EQ(game().GetSurplusAbilityPoint(), 5);
    auto& abilities = game().AbilityService();
    abilities.Strengthen(abilities.AbilityArmor());
    abilities.Strengthen(abilities.AbilityArmor());
    abilities.Strengthen(abilities.AbilityGunAmmo());
    abilities.Strengthen(abilities.AbilityReloading());
    // The four steps above cost one point each, also when the same ability is raised twice: 5 - 4
    // = 1.
    EXPECT_EQ(game().GetSurplusAbilityPoint(), 1);
    data.SetAbilityLevel(500, 3);
    // The three levels set directly count like bought ones, 1 - 3 = -2, and the result is not held
    // at zero.
    EXPECT_EQ(game().GetSurplusAbilityPoint(), -2);
}

TEST_F(GameManagerTest, PassCurrentStageRecordsTheSelectedStage) {
    game().StageCategory = StageCategory::Advanced;
    game().StageNum = 3;
    game().PassCurrentStage(2);
    // Read through a restarted manager, so the values must have been saved and loaded again, not
    // just kept in memory.
    UserDataService& data = Restart().UserDataService();
    EXPECT_EQ(data.GetStageMaxPassedNum(StageCategory::Advanced), 3);
    EXPECT_EQ(data.GetStarCount(StageCategory::Advanced, 3), 2);
    // The same stage number in the other category must stay untouched.
    EXPECT_EQ(data.GetStageMaxPassedNum(StageCategory::Basic), 0);
}

TEST_F(GameManagerTest, InitPlatformInitialisesThePlatformAndAnalyticsOnce) {
    int initCalls = 0;
    game().SetPlatformServiceForTesting(std::make_unique<CountingPlatformService>(&initCalls));
    game().InitPlatform();
    game().InitPlatform();
    EXPECT_EQ(initCalls, 1);
    const auto& analytics = Kiv::Utils::KivTapDB::Initialized();
    ASSERT_TRUE(analytics.has_value());
    EXPECT_EQ(analytics->clientId, "tnqfav3kdrmz8yhoej");
    EXPECT_EQ(analytics->channel, "taptap");
    EXPECT_EQ(analytics->gameVersion, "1.0.1");
    EXPECT_TRUE(analytics->mainlandRegion);
}

// Without the menu in the program (a battle from the command line) going back ends the program cleanly instead
// of leaving the player in a battle that is over.
TEST_F(GameManagerTest, EnterMainMenuLoadsTheMenuSceneOrEndsTheProgramWithoutOne) {
    Engine::Testing::TestWorld world;
    // The quit request belongs to the process and not to the world, so one left by an earlier test
    // would make the first check pass wrongly.
    Engine::Application::ResetQuitRequest();
    game().EnterMainMenu();
    // The result is looked at after a frame, which gives the requested scene change its turn to
    // run.
    world.Frame();
    EXPECT_TRUE(Engine::Application::QuitRequested());
    EXPECT_NE(Engine::Application::QuitReason().find("QuellfortMenuV2"), std::string::npos);
    // Cleared so that the request from the first half does not carry over into the second half or
    // into later tests.
    Engine::Application::ResetQuitRequest();
    world.runtime().scenes.Register("QuellfortMenuV2",
                                    {{}, [](Engine::Scene&) { Engine::GameObject::Create("Menu"); }});
    game().EnterMainMenu();
    world.Frame();
    EXPECT_EQ(world.runtime().activeScene().name(), "QuellfortMenuV2");
    EXPECT_NE(Engine::GameObject::Find("Menu"), nullptr);
}

}  // namespace
}  // namespace Quellfort::Testing
