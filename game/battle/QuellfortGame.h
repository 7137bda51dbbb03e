#pragma once
// The controller of the battle scene: prepares the play state when the scene is created, runs the game routine
// that starts a battle whenever play is switched on, feeds the stage's carriers and aircraft into the battle
// through the spawn routine, watches every frame for a win or a loss, offers one continue per battle, scores the
// battle and opens the result dialog. What the battle shows and sounds goes out as BattleEvents (the warnings,
// a battle's start and its win), which the scene builder wires to the HUD and the sound; the driver names
// neither.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"
#include "game/core/EnemyType.h"
#include "game/core/StageConfig.h"

namespace Quellfort {

class GameOverDialog;
class IPlayerHud;
class GameOverWaitingDialog;

class QuellfortGame : public Engine::Component {
public:
    // The driver of the loaded battle scene; null when none is loaded.
    static QuellfortGame* Instance();

    // Set by the scene builder.
    Engine::Transform* bulletParent = nullptr;  // parent of every projectile; emptied when a battle starts
    Engine::Transform* effectParent = nullptr;  // parent of hit and explosion effects; emptied when a battle starts
    // The HUD the player reports to, handed to it when the scene starts (the scene builder gives the HUD root).
    std::function<IPlayerHud*()> playerHud;
    Engine::Transform* sea = nullptr;           // the sea surface; its world height is the sea level
    Engine::TemplateOf<GameOverDialog> gameOverDialogPrefab;
    Engine::TemplateOf<GameOverWaitingDialog> gameOverWaitingDialogPrefab;
    // The spawn routine pauses while this many enemies or more are alive.
    std::int32_t limitEnemyCount = 30;

    // Raises BattleStarting (the HUD's enemies, damage numbers and pending prompt go), clears every child of the
    // enemy, bullet and effect parents, then switches play on so the game routine starts a battle.
    void StartGame();
    // True when the battle is over: won (win = true) when no enemy of the stage is left, whatever the player's
    // health; otherwise lost when the player's health is dead.
    bool TryCheckGameOver(bool& win);
    // Scores the finished battle, records a won stage and opens the result dialog.
    void GameOver(bool win, float enemyStrengthenValue);

    // The battle's state as the game routine sees it (for the HUD, the command line and tests).
    enum class BattleState { Idle, Playing, WaitingForContinue, Ending };
    BattleState State() const { return _state; }
    // Losses detected in the battle in progress (0, 1 or 2); restarts at 0 with every battle.
    int LossCount() const { return _lossCount; }
    // Battles that reached their result since the scene was created.
    int FinishedBattleCount() const { return _finishedBattleCount; }
    // What the last GameOver scored: the result dialog shows it, the command line prints it.
    struct BattleResult {
        bool win = false;
        int stars = 0;
        int addedAbilityPoint = 0;
        int bonusPoints = 0;  // credited to the balance (after the strength scaling and the halving on a loss)
        float growthRatioBefore = 0;
        float growthRatioAfter = 0;
    };
    const BattleResult& LastResult() const { return _lastResult; }
    // Continues granted in the battle in progress (or the last one): 0 or 1.
    int ContinueCount() const { return _continueCount; }
    // Whether the battle in progress still has its spawn routine running.
    bool IsSpawning() const { return _spawnRoutine.IsRunning(); }
    // The spawn list of the battle in progress, in spawn order, and how many entries have been spawned.
    const std::vector<EnemyType>& SpawnList() const { return _spawnList; }
    int SpawnedCount() const { return _spawnIndex; }

    // The spawn list of a stage before shuffling: the troopships, then the aircraft, kind by kind.
    static std::vector<EnemyType> BuildSpawnList(const StageConfig::StageInfo& stageInfo);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine GameRoutine();
    Engine::Routine SpawnRoutine(const StageConfig::StageInfo* stageInfo);
    // Shows the continue offer; null (and logged) when the scene cannot show it.
    GameOverWaitingDialog* ShowContinueDialog();
    // Full hit points, the 8-second shield and play on, after a continue was granted.
    void Revive();
    void SpawnOne(EnemyType kind, bool& spawned);
    void WarnForSpawn(EnemyType kind);
    void ShowResultDialog(bool win, const BattleResult& result);

    BattleState _state = BattleState::Idle;
    Engine::RoutineHandle _spawnRoutine;
    int _lossCount = 0;
    bool _win = false;
    int _finishedBattleCount = 0;
    int _continueCount = 0;
    BattleResult _lastResult;
    std::vector<EnemyType> _spawnList;
    int _spawnIndex = 0;

    static inline Engine::Weak<QuellfortGame> _instance;
};

}  // namespace Quellfort
