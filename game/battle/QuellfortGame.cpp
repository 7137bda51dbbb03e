/*
 * Runs battles one after another in a single long-lived coroutine, with the play service's
 * IsPlaying flag as the switch between the two sides. StartGame clears the field and sets the
 * flag; GameRoutine, waiting on it, resets the player, starts the spawn coroutine and polls for
 * the end of the battle. A first loss may lead to a continue, otherwise the routine stops the
 * spawning, clears the flag and scores the battle. The result dialog's buttons call StartGame
 * again, which closes the circle.
 */
#include "game/battle/QuellfortGame.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/math/Quaternion.h"
#include "game/core/BattleEvents.h"
#include "game/core/SceneUtils.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/player/PlayerBuffControl.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/UserDataService.h"
#include "game/ui/DialogContainer.h"
#include "game/ui/GameOverDialog.h"
#include "game/ui/GameOverWaitingDialog.h"

namespace Quellfort {

namespace {

constexpr float ContinueShieldSeconds = 8.0f;
constexpr float WinResultDelaySeconds = 1.0f;

GamePlayService& Play() { return GameManager::Instance().GamePlayService(); }

bool IsTroopship(EnemyType kind) {
    return kind == EnemyType::SoldierTroopship || kind == EnemyType::TankTroopship ||
           kind == EnemyType::TruckTroopship;
}

void Append(std::vector<EnemyType>& list, EnemyType kind, int count) {
    for (int i = 0; i < count; ++i) list.push_back(kind);
}

}  // namespace

QuellfortGame* QuellfortGame::Instance() { return _instance.Get(); }

void QuellfortGame::Awake() {
    GameManager::Instance().UserDataService().Init();
    if (sea) Play().SeaLevel = sea->position().y;
    Play().Reset();
    _instance = this;
}

void QuellfortGame::Start() {
    if (Player* player = Player::Instance())
        player->Init(playerHud ? playerHud() : nullptr);
    else
        Engine::Log::Error("QuellfortGame: the battle scene has no Player; no battle can start");
    // The routine waits for IsPlaying, which StartGame sets, so the first battle takes the same
    // path as every restart.
    StartRoutine(GameRoutine());
    StartGame();
}

void QuellfortGame::OnDestroy() {
    Play().Reset();
    // Clears the pointer only if it is still this object, so a newer driver that has already
    // registered itself in Awake keeps its place.
    if (_instance.Get() == this) _instance.Reset();
}

// ---- Starting and ending a battle ----------------------------------------------------------------------------

void QuellfortGame::StartGame() {
    if (BattleEvents* events = BattleEvents::Instance()) events->BattleStarting();
    if (EnemyFactory* factory = EnemyFactory::Instance(); factory && factory->enemyParent)
        Kiv::Utils::NodeUtils::ClearChildren(*factory->enemyParent);
    if (bulletParent) Kiv::Utils::NodeUtils::ClearChildren(*bulletParent);
    if (effectParent) Kiv::Utils::NodeUtils::ClearChildren(*effectParent);
    Play().IsPlaying = true;
}

bool QuellfortGame::TryCheckGameOver(bool& win) {
    // Checked before the player's health, so clearing the last enemy in the same frame as dying
    // counts as a win. Without a player the battle can't be lost, only won.
    if (Play().SurplusEnemyCount() == 0) {
        win = true;
        return true;
    }
    win = false;
    Player* player = Player::Instance();
    return player && player->health && player->health->Dead();
}

void QuellfortGame::GameOver(bool win, float enemyStrengthenValue) {
    GameManager& manager = GameManager::Instance();
    // Stays 0 without a player or with no total hit points, which also avoids dividing by zero. 30
    // of 120 hit points give 0.25.
    float hpRatio = 0;
    if (Player* player = Player::Instance(); player && player->health && player->health->TotalHp() > 0)
        hpRatio = std::clamp(player->health->Hp() / player->health->TotalHp(), 0.0f, 1.0f);

    BattleResult result;
    result.win = win;
    {
        // Points and the passed stage land in one write: a kill between two writes would credit the points
        // without the stage, and replaying the stage would credit them again.
        UserDataService::ChangeScope oneWrite(manager.UserDataService());
        // Read before scoring, because the points credited are taken as the difference: a balance
        // going from 500 to 620 reports 120.
        const int balanceBefore = manager.UserDataService().Get().bonusPointBalance;
        Play().GameOver(win, hpRatio, enemyStrengthenValue, result.stars, result.addedAbilityPoint,
                        result.growthRatioBefore, result.growthRatioAfter);
        result.bonusPoints = manager.UserDataService().Get().bonusPointBalance - balanceBefore;
        if (win) manager.PassCurrentStage(result.stars);
    }
    // Stored and counted before the dialog opens, so the result can still be read when the dialog
    // cannot be shown.
    _lastResult = result;
    ++_finishedBattleCount;

    ShowResultDialog(win, result);
    if (win)
        if (BattleEvents* events = BattleEvents::Instance()) events->BattleWon();
}

void QuellfortGame::ShowResultDialog(bool win, const BattleResult& result) {
    Kiv::Common::DialogContainer* container = Kiv::Common::DialogContainer::Instance();
    if (!container || !gameOverDialogPrefab) {
        Engine::Log::Error("QuellfortGame: no dialog container or result dialog template; the result is not shown");
        return;
    }
    GameOverDialog& dialog = container->EnsureDialog(gameOverDialogPrefab);
    // The dialog keeps these callbacks and may outlive the battle scene, so they hold the driver
    // weakly and start nothing once it is gone.
    Engine::Weak<QuellfortGame> self(this);
    auto restart = [self] {
        if (self) self->StartGame();
    };
    if (!win) {
        dialog.Lose(result.addedAbilityPoint, result.growthRatioBefore, result.growthRatioAfter, restart);
        return;
    }
    GameManager& manager = GameManager::Instance();
    const StageConfig& stages = StageConfig::Instance();
    const bool hasNext = stages.HasNextStageNum(manager.StageCategory, manager.StageNum);
    auto next = [self] {
        GameManager& m = GameManager::Instance();
        // Must come before StartGame, since GameRoutine reads the stage number from the manager
        // when the next battle begins.
        m.StageNum = StageConfig::Instance().GetNextStageNum(m.StageCategory, m.StageNum);
        if (self) self->StartGame();
    };
    dialog.Win(result.stars, result.addedAbilityPoint, result.growthRatioBefore, result.growthRatioAfter, hasNext,
               next, restart);
}

// ---- The game routine ----------------------------------------------------------------------------------------

Engine::Routine QuellfortGame::GameRoutine() {
    GameManager& manager = GameManager::Instance();
    for (;;) {
        _state = BattleState::Idle;
        co_await Engine::WaitUntil{[] { return Play().IsPlaying; }};

        _state = BattleState::Playing;
        if (Player* player = Player::Instance()) player->ResetPlayer();
        // An unknown stage throws here: the routine ends and no battle starts.
        const StageConfig::StageInfo& stageInfo =
            StageConfig::Instance().GetStageInfo(manager.StageCategory, manager.StageNum);
        Play().StartStage(stageInfo);
        // The coroutine keeps this pointer across its waits, and this routine uses the same
        // reference again when scoring, so the config entry must stay in place until the battle is
        // over.
        _spawnRoutine = StartRoutine(SpawnRoutine(&stageInfo));
        _lossCount = 0;
        _continueCount = 0;
        _win = false;

        for (;;) {
            bool win = false;
            while (!TryCheckGameOver(win)) co_await Engine::NextFrame{};
            if (win) {
                _win = true;
                break;
            }
            // The first loss makes this 1 and leads to the offer; a second makes it 2 and ends the
            // battle without asking.
            if (++_lossCount >= 2) break;

            _state = BattleState::WaitingForContinue;
            Play().IsPlaying = false;
            Engine::Weak<GameOverWaitingDialog> dialog(ShowContinueDialog());
            // A named awaitable: the compiler destroys a temporary one with a heap-held predicate twice.
            Engine::WaitWhile dialogOpen{[dialog] { return dialog && dialog->gameObject().activeSelf(); }};
            co_await dialogOpen;
            // A dialog that could not be shown is null, so the wait above ends at once and the
            // loss stands. One destroyed while open is treated the same way, and the weak pointer
            // keeps its state from being read.
            if (!dialog || dialog->ResultState() != GameOverWaitingDialog::GameOverWaitingResultState::UserChooseGoOn)
                break;
            Revive();
            _state = BattleState::Playing;
        }

        _state = BattleState::Ending;
        // Spawning is stopped only here, not at the first loss, so a continued battle goes on with
        // the rest of its spawn list. It also precedes the pause after a win, so nothing new
        // appears during it.
        StopRoutine(_spawnRoutine);
        if (_win) co_await Engine::WaitSeconds{WinResultDelaySeconds};
        // Must be off before the loop returns to its idle wait; left on, the next battle would
        // begin at once behind the result dialog.
        Play().IsPlaying = false;
        GameOver(_win, stageInfo.enemyStrengthenValue);
    }
}

GameOverWaitingDialog* QuellfortGame::ShowContinueDialog() {
    Kiv::Common::DialogContainer* container = Kiv::Common::DialogContainer::Instance();
    if (!container || !gameOverWaitingDialogPrefab) {
        Engine::Log::Error("QuellfortGame: no dialog container or continue dialog template; the loss stands");
        return nullptr;
    }
    GameOverWaitingDialog& dialog = container->EnsureDialog(gameOverWaitingDialogPrefab);
    dialog.Show();
    return &dialog;
}

void QuellfortGame::Revive() {
    Play().IsPlaying = true;
    if (Player* player = Player::Instance()) {
        // Has to happen before GameRoutine checks again: a player still dead then would count as
        // the second loss and end the battle.
        if (player->health) player->health->Rebirth();
        if (player->playerBuffControl) player->playerBuffControl->AddShieldBuff(ContinueShieldSeconds);
    }
    ++_continueCount;
}

// ---- The spawn routine ---------------------------------------------------------------------------------------

std::vector<EnemyType> QuellfortGame::BuildSpawnList(const StageConfig::StageInfo& stageInfo) {
    // Counts of 2 soldier troopships, 1 tank troopship and 1 plane give four entries in that
    // order; a count of zero or less adds none.
    std::vector<EnemyType> list;
    Append(list, EnemyType::SoldierTroopship, stageInfo.soldierTroopshipCount);
    Append(list, EnemyType::TankTroopship, stageInfo.tankTroopshipCount);
    Append(list, EnemyType::TruckTroopship, stageInfo.truckTroopshipCount);
    Append(list, EnemyType::Helicopter, stageInfo.helicopterCount);
    Append(list, EnemyType::Plane, stageInfo.planeCount);
    Append(list, EnemyType::TransportPlane, stageInfo.transportPlaneCount);
    return list;
}

Engine::Routine QuellfortGame::SpawnRoutine(const StageConfig::StageInfo* stageInfo) {
    _spawnList = Kiv::Utils::ShuffleUtils::Shuffle(BuildSpawnList(*stageInfo));
    _spawnIndex = 0;
    EnemyFactory* factory = EnemyFactory::Instance();
    if (!factory) {
        Engine::Log::Error("QuellfortGame: the battle scene has no EnemyFactory; nothing is spawned");
        co_return;
    }
    factory->Init(stageInfo->enemyStrengthenValue);
    for (std::size_t i = 0; i < _spawnList.size(); ++i) {
        const EnemyType kind = _spawnList[i];
        bool spawned = false;
        SpawnOne(kind, spawned);
        // Counts entries dealt with, including those skipped for lack of a template, so it reaches
        // the list's size when the loop completes.
        _spawnIndex = static_cast<int>(i) + 1;
        // The pause depends on the kind just spawned: a base of 4 seconds and a range of 2 with a
        // random value of 0.5 wait 5 seconds. A skipped entry and the last one have no pause.
        if (spawned && i + 1 < _spawnList.size()) {
            float baseTime = 0;
            float randomRangeTime = 0;
            factory->GetRandomSpawnWaitingTime(kind, baseTime, randomRangeTime);
            const float r = Engine::Random::Value();
            co_await Engine::WaitSeconds{baseTime + r * randomRangeTime};
        }
        // Checked after each entry, the last included, so the routine can still count as running
        // with nothing left to spawn. At a limit of 30 it holds while 30 are alive and goes on at
        // 29.
        co_await Engine::WaitWhile{[this] { return Play().LivingEnemyCount() >= limitEnemyCount; }};
    }
}

void QuellfortGame::SpawnOne(EnemyType kind, bool& spawned) {
    EnemyFactory* factory = EnemyFactory::Instance();
    if (!factory || !factory->HasTemplate(kind)) {
        // Kinds without a template in this scene (the aircraft, until they are built) are left out.
        Engine::Log::Warning(Engine::Log::Format("QuellfortGame: no template for ", EnemyTypeName(kind),
                                                 "; the entry is skipped"));
        spawned = false;
        return;
    }
    factory->SpawnEnemy(kind, Engine::Vector3::zero(), Engine::Quaternion::identity());
    // Comes after the spawn and past the early return, so a skipped entry raises no warning.
    WarnForSpawn(kind);
    spawned = true;
}

void QuellfortGame::WarnForSpawn(EnemyType kind) {
    BattleEvents* events = BattleEvents::Instance();
    if (!events) return;
    // The three troopship kinds share one warning, and helicopters and planes another; a transport
    // plane raises neither.
    if (IsTroopship(kind))
        events->TroopshipWarning();
    else if (kind == EnemyType::Helicopter || kind == EnemyType::Plane)
        events->AirAttackWarning();
}

}  // namespace Quellfort
