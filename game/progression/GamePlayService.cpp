/*
 * Follows a battle from its totals to its score. StartStage works out how many enemies and how
 * much completion a stage holds, IncreaseLivingCount and KillEnemy move the counters, and GameOver
 * turns the kills per kind into points credited to the user data. GameOver must therefore run
 * before Reset or the next StartStage, since both clear those kills. The two line-of-sight checks
 * are static and use none of this state.
 */
#include "game/progression/GamePlayService.h"

#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "game/core/BonusPointConfig.h"
#include "game/core/GameConfig.h"
#include "game/progression/GameManager.h"
#include "game/progression/HillCorridor.h"
#include "game/progression/UserDataService.h"

namespace Quellfort {

namespace {

// What the carriers bring: 8 soldiers per soldier troopship, 2 tanks per tank troopship, 2 trucks of 8
// soldiers each per truck troopship, 10 paratroopers per transport plane.
constexpr int kSoldiersPerTroopship = 8;
// These factors must match what the carriers really release: the surplus count reaches 0 only when
// as many kills are recorded as StartStage counted.
constexpr int kTanksPerTroopship = 2;
constexpr int kTrucksPerTroopship = 2;
constexpr int kSoldiersPerTruck = 8;
constexpr int kSoldiersPerTransportPlane = 10;

}  // namespace

// The manager is still being constructed here and creates its user data service later, so the
// reference is only stored, not used.
GamePlayService::GamePlayService(GameManager& gameManager) : _gameManager(gameManager) {}

float GamePlayService::SurplusEnemyCountRatio() const {
    float ratio = static_cast<float>(_surplusEnemyCount) / static_cast<float>(_totalEnemyCount);
    // More kills than the stage counted push the surplus below 0; the clamp keeps the ratio at 0
    // then.
    return Engine::Mathf::Clamp01(ratio);
}

// Needs Reset or StartStage first, because the completion total starts at 0.
float GamePlayService::CompleteRatio() const {
    return static_cast<float>(_currentCompleteValue) / static_cast<float>(_totalCompleteValue);
}

void GamePlayService::Reset() {
    IsPlaying = false;
    _killEnemyCount = 0;
    _currentCompleteValue = 0;
    // A non-zero placeholder, so CompleteRatio gives 0 instead of dividing by zero until
    // StartStage sets the real total.
    _totalCompleteValue = 100;
    _enmeyKillCountDict.clear();
    Telescope = false;
}

void GamePlayService::StartStage(const StageConfig::StageInfo& stageInfo) {
    // Cargo is counted as soldiers, carriers are not. 10 soldiers, one soldier troopship, one
    // truck troopship and one transport plane give 10 + 8 + 2 * 8 + 10 = 44.
    const int soldiers = stageInfo.soldierCount + kSoldiersPerTroopship * stageInfo.soldierTroopshipCount +
                         kTrucksPerTroopship * kSoldiersPerTruck * stageInfo.truckTroopshipCount +
                         kSoldiersPerTransportPlane * stageInfo.transportPlaneCount;
    const int tanks = stageInfo.tankCount + kTanksPerTroopship * stageInfo.tankTroopshipCount;
    const int total = soldiers + stageInfo.helicopterCount + tanks + stageInfo.planeCount;
    _totalEnemyCount = total;
    _surplusEnemyCount = total;
    _livingEnemyCount = 0;

    _currentCompleteValue = 0;
    // Must use the same weights as KillEnemy, so that killing everything counted gives a ratio of
    // 1. 44 soldiers, 2 tanks, 1 helicopter and 1 plane give 44 + 6 + 4 + 6 = 60.
    _totalCompleteValue = soldiers * _enemyCompleteValueDict.at(EnemyType::Soldier) +
                          tanks * _enemyCompleteValueDict.at(EnemyType::Tank) +
                          stageInfo.helicopterCount * _enemyCompleteValueDict.at(EnemyType::Helicopter) +
                          stageInfo.planeCount * _enemyCompleteValueDict.at(EnemyType::Plane);

    _killEnemyCount = 0;
    _enmeyKillCountDict.clear();

    _gameManager.UserDataService().SetPreferredStageCategory(stageInfo.category);
}

void GamePlayService::IncreaseLivingCount(int count) { _livingEnemyCount += count; }

void GamePlayService::KillEnemy(EnemyType enemyType, int count) {
    // Looked up before any counter moves, so a kind that throws leaves the counts unchanged.
    auto value = _enemyCompleteValueDict.find(enemyType);
    if (value == _enemyCompleteValueDict.end())
        throw std::out_of_range("no completion value, enemyType:" +
                                std::to_string(static_cast<int>(enemyType)));
    _currentCompleteValue += count * value->second;
    _killEnemyCount += count;
    _livingEnemyCount -= count;
    _surplusEnemyCount -= count;
    _enmeyKillCountDict[enemyType] += count;
}

bool GamePlayService::HasMountingBetween(Engine::Vector3 from, Engine::Vector3 to) {
    const Engine::Vector3 offset = to - from;
    const float distance = offset.Magnitude();
    // Also keeps the division below away from a zero length.
    if (distance < 1.0f) return false;
    return Engine::Physics::RayHitsAny(from, offset / distance, distance, GameConfig::MASK_MOUNTING());
}

// The caller owns `corridor` and should pass the same one on each ask, or nothing remembered can
// be reused.
bool GamePlayService::HasMountingBetween(Engine::Vector3 from, Engine::Vector3 to, HillCorridor& corridor) {
    const Engine::Vector3 offset = to - from;
    const float distance = offset.Magnitude();
    if (distance < 1.0f) return false;
    return corridor.Blocked(from, offset / distance, distance, 0);
}

// The limits are strict: a ratio of 0.5 earns 2 stars, and a win with no health left still earns
// 1.
int GamePlayService::CountStars(bool win, float hpRatio) {
    if (!win) return 0;
    if (hpRatio > 0.6666667f) return 3;
    if (hpRatio > 0.33333334f) return 2;
    return 1;
}

int GamePlayService::BattleBonusPoints(bool win, float enemyStrengthenValue) const {
    int points = 0;
    for (const auto& [kind, count] : _enmeyKillCountDict) points += count * BonusPointConfig::GetEnemyBonusPoint(kind);
    // A strength of 1 or less leaves the points as they are. Scaling is rounded before a loss is
    // halved, and halving drops the remainder: 11 points at strength 1.2 give 13.2, then 13, and 6
    // on a loss.
    if (enemyStrengthenValue > 1.0f) {
        float scaled = static_cast<float>(points) * enemyStrengthenValue;
        points = Engine::Mathf::RoundToInt(scaled);
    }
    if (!win) points /= 2;
    return points;
}

void GamePlayService::GameOver(bool win, float hpRatio, float enemyStrengthenValue, int& starCount,
                               int& addedAbilityPoint, float& growthRatioBefore, float& growthRatioAfter) {
    starCount = CountStars(win, hpRatio);
    UserDataService& userData = _gameManager.UserDataService();
    // Must be read before IncreaseBonusPoint changes the balance. The ability points gained are
    // the difference of two totals: going from 4 to 6 reports 2. A loss gives no stars but still
    // credits its halved points.
    const int pointsBefore = BonusPointConfig::GetBonusAbilityPoint(userData.Get().bonusPointBalance,
                                                                   growthRatioBefore);
    const int newBalance = userData.IncreaseBonusPoint(BattleBonusPoints(win, enemyStrengthenValue));
    addedAbilityPoint = BonusPointConfig::GetBonusAbilityPoint(newBalance, growthRatioAfter) - pointsBefore;
}

}  // namespace Quellfort
