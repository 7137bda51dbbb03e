#pragma once
// Owns the player's record for the whole process: loads it once through the platform service, repairs it,
// answers questions about stage progress, applies changes and saves the whole record after every change. A save
// hands the record to the platform service, which writes it behind the game's back: the game never waits for
// the disk, and the service is destroyed only once its saves are written.
#include <optional>
#include <string>

#include "game/core/StageCategory.h"
#include "game/progression/LocalUserData.h"

namespace Quellfort {

class GameManager;

class UserDataService {
public:

    explicit UserDataService(GameManager& gameManager);
    ~UserDataService();
    UserDataService(const UserDataService&) = delete;
    UserDataService& operator=(const UserDataService&) = delete;

    // Loads the record unless it is loaded already, so the file is read once per process. Every other
    // operation loads it first as well if nobody called Init yet.
    void Init();
    LocalUserData& Get();

    // Groups changes into one write: while a scope is open the changes stay in memory, and the outermost scope
    // saves the record once when it closes (also when it closes by an exception), so a battle's result is
    // never half written.
    class ChangeScope {
    public:
        explicit ChangeScope(UserDataService& service);
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        UserDataService& _service;
    };

    // Drops the open scopes' pending save: for a caller that has put the record back as it was when the scope
    // opened (a replay plays on a stand-in record and then restores the real one), so nothing is written.
    void ForgetChangesInScope() { _changedInScope = false; }

    // Returns once every change made so far is on disk, or its write has failed; true when the latest save was
    // written. For the end of the process (before the data folder is let go) and for tests.
    bool WaitForSaves();
    // Why the latest save that has finished failed (logged as an error when it happened); none when it was
    // written. The record in memory stays the truth, and the next change writes all of it again.
    std::optional<std::string> SaveError();

    void SetPreferredStageCategory(StageCategory category);

    // The operations taking a category throw std::invalid_argument "Unknown stageCategory:<value>" for a
    // value other than Basic and Advanced.
    // Raises the category's highest passed number to `stageNum` and keeps the best star count; saves.
    void PassStage(StageCategory category, int stageNum, int starCount);
    int GetStarCount(StageCategory category, int stageNum);
    bool IsStagePassed(StageCategory category, int stageNum);
    // The stage after the highest passed one is open; advanced stages open once all basic ones are passed.
    bool IsStageLocked(StageCategory category, int stageNum);
    int GetStageMaxPassedNum(StageCategory category);

    // Add to the balance or the extra points, save, and return the new value.
    int IncreaseBonusPoint(int value);
    int IncreaseExtraAbilityPoint(int value);

    const IntDict& GetAbilityLevelDict();
    int GetAbilityLevel(int abilityId);
    void SetAbilityLevel(int abilityId, int level);
    int SumAbilityLevels();

    // Developer operations of the main menu; each saves.
    void Clear();
    void DebugResetStageProgress();
    void DebugResetAllAbilityPoint();
    void DebugResetAllAbilityLevel();
    // Passes the next basic stage, or once all ten are passed the next advanced one; nothing after the last.
    void DebugStageProgressPlusOne(int starCount);

private:
    void Load();
    void Store();
    LocalUserData& Record();
    int& MaxPassedNum(StageCategory category);
    IntDict& StarDict(StageCategory category);

    static void CorrectLocalUserData(LocalUserData& data);

    GameManager& _gameManager;
    std::optional<LocalUserData> _localUserData;
    int _openScopes = 0;
    bool _changedInScope = false;
    // Why the latest save could not even be handed to the platform service.
    std::optional<std::string> _handOverError;
};

}  // namespace Quellfort
