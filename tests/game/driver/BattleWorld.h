#pragma once
// The real battle scene in a headless test world, with a fresh game (empty temporary data folder, default
// settings, a new GameManager) for each test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "game/battle/QuellfortGame.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/GameSettings.h"
#include "game/scenes/BattleScene.h"
#include "game/ui/GameOverDialog.h"
#include "game/ui/GameOverWaitingDialog.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {

class BattleWorld : public ::testing::Test {
protected:
    BattleWorld() {
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        DefineGameSettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
        world = std::make_unique<Engine::Testing::TestWorld>(11);
    }
    ~BattleWorld() override {
        world.reset();  // the scene goes first: its components still talk to the manager when destroyed
        GameManager::ResetForTesting();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Reset();
    }

    // Builds the battle scene for the stage and runs frames until its battle is under way.
    void Load(StageCategory category, int stageNum) {
        GameManager::Instance().StageCategory = category;
        GameManager::Instance().StageNum = stageNum;
        world->runtime().scenes.LoadSceneNow(Scenes::RegisterBattleScene(world->runtime()));
        ASSERT_NE(QuellfortGame::Instance(), nullptr);
        ASSERT_TRUE(RunUntil([this] { return game().State() == QuellfortGame::BattleState::Playing; }, 1.0f));
    }

    // Frames until `done` holds or `maxSeconds` of game time have passed; whether it holds.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        const double end = world->runtime().clock.time + maxSeconds;
        while (!done()) {
            if (world->runtime().clock.time >= end) return false;
            world->Frame();
        }
        return true;
    }
    double Now() const { return world->runtime().clock.time; }

    QuellfortGame& game() { return *QuellfortGame::Instance(); }
    GamePlayService& play() { return GameManager::Instance().GamePlayService(); }
    Player& player() { return *Player::Instance(); }
    Health& playerHealth() { return *player().health; }
    Engine::Transform& enemyParent() { return *EnemyFactory::Instance()->enemyParent; }

    void KillPlayer() { playerHealth().Damage(playerHealth().Hp() + 1000.0f); }
    // Counts every enemy of the stage as killed, as the enemies themselves report it.
    void KillEveryEnemy() { play().KillEnemy(EnemyType::Soldier, play().SurplusEnemyCount()); }

    // The dialogs, when they exist and are open.
    GameOverWaitingDialog* OpenContinueDialog() {
        return world->runtime().FindObjectOfType<GameOverWaitingDialog>();
    }
    GameOverDialog* OpenResultDialog() { return world->runtime().FindObjectOfType<GameOverDialog>(); }

    Engine::Testing::TempFolder temp;
    std::unique_ptr<Engine::Testing::TestWorld> world;
};

}  // namespace Quellfort::Testing
