#pragma once
// The play state of the current battle: whether play is running, the enemy totals and counters that decide
// victory, the completion value the HUD shows, the kills per kind, the sea level, the telescope state, and the
// scoring that turns a finished battle into stars, bonus points and ability points.
#include <map>

#include "engine/math/Vector.h"
#include "game/core/EnemyType.h"
#include "game/core/StageConfig.h"

namespace Quellfort {

class GameManager;
class HillCorridor;

class GamePlayService {
public:
    explicit GamePlayService(GameManager& gameManager);
    GamePlayService(const GamePlayService&) = delete;
    GamePlayService& operator=(const GamePlayService&) = delete;

    // The battle is running: the player can act and the game routine goes on.
    bool IsPlaying = false;
    // Completion value earned by kills, and that of the whole stage (the HUD shows their ratio).
    int _currentCompleteValue = 0;
    int _totalCompleteValue = 0;
    // World height of the sea surface, set by the battle scene.
    float SeaLevel = 0.0f;
    // The telescope (zoom) is on, and the magnification chosen on the HUD slider.
    bool Telescope = false;
    float TelescopeMagnification = 0.0f;

    // Enemies reported alive and not yet killed; may go below 0 (carriers report their cargo differently).
    int LivingEnemyCount() const { return _livingEnemyCount; }
    // Enemies of the stage not yet killed; the battle is won at 0.
    int SurplusEnemyCount() const { return _surplusEnemyCount; }
    int KillEnemyCount() const { return _killEnemyCount; }
    // Kills per counted kind in this battle (for the battle summary).
    const std::map<EnemyType, int>& EnemyKillCountDict() const { return _enmeyKillCountDict; }
    // SurplusEnemyCount / total enemies of the stage, clamped to [0, 1].
    float SurplusEnemyCountRatio() const;
    // Completion earned / completion of the stage, not clamped.
    float CompleteRatio() const;

    // Clears the battle's progress; the enemy counters and the magnification keep their values.
    void Reset();
    // Sets up the totals of a stage and remembers its category as the player's preferred one (saved at once).
    void StartStage(const StageConfig::StageInfo& stageInfo);
    void IncreaseLivingCount(int count);
    // Records `count` kills of a counted kind. Throws std::out_of_range for a kind without completion value.
    void KillEnemy(EnemyType enemyType, int count);

    // True when a hill or mountain (the "Mounting" layer) lies on the straight line between the points;
    // false without casting when they are less than 1 unit apart.
    static bool HasMountingBetween(Engine::Vector3 from, Engine::Vector3 to);
    // The same answer for a caller that asks every step along a moving line: `corridor` remembers air found
    // free, so most asks cast nothing.
    static bool HasMountingBetween(Engine::Vector3 from, Engine::Vector3 to, HillCorridor& corridor);

    // Scores a finished battle: stars from the remaining health, bonus points from the kills (scaled by the
    // stage's strength above 1, halved on a loss) credited to the saved balance, and the ability points and
    // growth ratios before and after the credit.
    void GameOver(bool win, float hpRatio, float enemyStrengthenValue, int& starCount, int& addedAbilityPoint,
                  float& growthRatioBefore, float& growthRatioAfter);

private:
    static int CountStars(bool win, float hpRatio);
    int BattleBonusPoints(bool win, float enemyStrengthenValue) const;

    GameManager& _gameManager;
    int _livingEnemyCount = 0;
    int _totalEnemyCount = 1;  // 1 before the first stage so that the ratio is defined
    int _surplusEnemyCount = 0;
    int _killEnemyCount = 0;
    const std::map<EnemyType, int> _enemyCompleteValueDict = {
        {EnemyType::Soldier, 1}, {EnemyType::Tank, 3}, {EnemyType::Helicopter, 4}, {EnemyType::Plane, 6}};
    std::map<EnemyType, int> _enmeyKillCountDict;
};

}  // namespace Quellfort
