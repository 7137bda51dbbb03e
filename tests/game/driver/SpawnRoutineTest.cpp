// The spawn routine with the real enemy factory: the shuffled list, the warnings, the waiting times after
// each entry, the pause while many enemies are alive; and StartGame clearing what an earlier battle left.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/BattleEvents.h"
#include "game/core/StageConfig.h"
#include "game/enemies/EnemyBase.h"
#include "game/ui/Prompt.h"
#include "game/ui/TopUIManager.h"
#include "game/ui/hud/AttentionView.h"
#include "game/ui/hud/DamageNumberContainerView.h"
#include "game/ui/hud/GameView.h"
#include "game/ui/hud/GameView.h"
#include "tests/game/driver/BattleWorld.h"

namespace Quellfort::Testing {
namespace {

class SpawnRoutine : public BattleWorld {
protected:
    // The kinds of the carriers among the enemies, in the order they were spawned (their cargo is there too).
    std::vector<EnemyType> Carriers() {
        std::vector<EnemyType> kinds;
        for (int i = 0; i < enemyParent().childCount(); ++i) {
            const EnemyType kind = enemyParent().GetChild(i).gameObject().GetComponent<EnemyBase>()->EnemyType();
            if (kind != EnemyType::Soldier && kind != EnemyType::Tank && kind != EnemyType::Truck)
                kinds.push_back(kind);
        }
        return kinds;
    }
    std::vector<EnemyType> FirstOfSpawnList(int count) {
        return {game().SpawnList().begin(), game().SpawnList().begin() + count};
    }
    GameView& Hud() { return *world->runtime().FindObjectOfType<GameView>(); }
    bool TroopshipWarningShown() { return Hud().attentionView->warnTroopship->activeSelf(); }
};

TEST(SpawnList, HoldsEveryCarrierAndAircraftOfTheStageKindByKind) {
    const auto& stage = StageConfig::Instance().GetStageInfo(StageCategory::Basic, 10);
    const std::vector<EnemyType> list = QuellfortGame::BuildSpawnList(stage);
    const std::vector<EnemyType> expected = {
        EnemyType::SoldierTroopship, EnemyType::SoldierTroopship, EnemyType::TankTroopship,
        EnemyType::TankTroopship,    EnemyType::TankTroopship,    EnemyType::TruckTroopship,
        EnemyType::TruckTroopship,   EnemyType::TruckTroopship,   EnemyType::Helicopter,
        EnemyType::Helicopter,       EnemyType::Helicopter,       EnemyType::Plane,
        EnemyType::Plane,            EnemyType::TransportPlane,   EnemyType::TransportPlane};
    EXPECT_EQ(list, expected);
}

TEST_F(SpawnRoutine, SpawnsTheShuffledListInOrderWithWarningsWaitsAndAPauseWhileManyAreAlive) {
    Load(StageCategory::Basic, 4);
    const auto& stage = StageConfig::Instance().GetStageInfo(StageCategory::Basic, 4);
    std::vector<EnemyType> sorted = game().SpawnList();
    std::vector<EnemyType> expected = QuellfortGame::BuildSpawnList(stage);
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(sorted, expected);  // a permutation of the stage's list

    // The first entry goes out as the battle starts, with its warning.
    EXPECT_EQ(game().SpawnedCount(), 1);
    EXPECT_EQ(Carriers(), FirstOfSpawnList(1));
    EXPECT_TRUE(TroopshipWarningShown());

    // A troopship is followed by 4 to 8 s of waiting (strength 1), then by the pause while the living count
    // (its cargo counts at once) is at the limit.
    game().limitEnemyCount = 2;
    const double first = Now();
    EXPECT_FALSE(RunUntil([this] { return game().SpawnedCount() > 1; }, 20.0f));
    play().IncreaseLivingCount(-play().LivingEnemyCount());
    world->Frame();
    EXPECT_EQ(game().SpawnedCount(), 2);
    EXPECT_EQ(Carriers(), FirstOfSpawnList(2));
    EXPECT_GE(Now() - first, 20.0);

    game().limitEnemyCount = 30;
    const double second = Now();
    ASSERT_TRUE(RunUntil([this] { return game().SpawnedCount() > 2; }, 10.0f));
    EXPECT_GE(Now() - second, 4.0);
    EXPECT_LE(Now() - second, 8.0 + world->frameTime());
    EXPECT_EQ(Carriers(), FirstOfSpawnList(3));

    // After the last entry the routine ends.
    ASSERT_TRUE(RunUntil([this] { return game().SpawnedCount() == 4; }, 10.0f));
    world->Frame();
    EXPECT_FALSE(game().IsSpawning());
}

TEST_F(SpawnRoutine, TheShuffleFollowsTheSeed) {
    const auto spawnListWithSeed = [this](std::uint64_t seed) {
        world.reset();
        GameManager::ResetForTesting();
        world = std::make_unique<Engine::Testing::TestWorld>(seed);
        Load(StageCategory::Basic, 9);
        return game().SpawnList();
    };
    const std::vector<EnemyType> first = spawnListWithSeed(11);
    EXPECT_EQ(spawnListWithSeed(11), first);
    EXPECT_NE(spawnListWithSeed(12), first);  // 12 entries of 5 kinds: another seed gives another order
}

TEST_F(SpawnRoutine, StartGameClearsEnemiesProjectilesEffectsDamageNumbersAndThePrompt) {
    Load(StageCategory::Basic, 1);
    world->Create("stray bullet", game().bulletParent);
    world->Create("stray effect", game().effectParent);
    BattleEvents::Instance()->DamageDealt({0, 0, 20}, 25);
    BattleEvents::Instance()->DamageDealt({0, 0, 20}, 0);  // nothing for no damage
    Engine::Transform& numbers = Hud().damageNumberContainerView->transform();
    EXPECT_EQ(numbers.childCount(), 1);
    Kiv::Common::Prompt& prompt = *Kiv::Common::TopUIManager::Instance()->prompt;
    prompt.ShowNormal("测试");
    ASSERT_GE(enemyParent().childCount(), 1);

    game().StartGame();
    world->Frame();
    EXPECT_EQ(game().bulletParent->childCount(), 0);
    EXPECT_EQ(game().effectParent->childCount(), 0);
    EXPECT_EQ(numbers.childCount(), 0);
    EXPECT_EQ(enemyParent().childCount(), 0);
    EXPECT_FALSE(prompt.gameObject().activeSelf());
    EXPECT_TRUE(play().IsPlaying);
}

}  // namespace
}  // namespace Quellfort::Testing
