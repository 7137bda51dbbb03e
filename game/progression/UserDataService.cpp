/*
 * Keeps one player's record in memory and copies it to storage through the platform service.
 * Queries and setters reach the record through Record(), which loads and repairs it on first use;
 * setters then call Store(). That hands over the whole record as JSON text or, while a ChangeScope
 * is open, only notes that something changed. Save failures do not reach the setters' callers but
 * show in SaveError(). The platform service must outlive this object, whose destructor waits on
 * it.
 */
#include "game/progression/UserDataService.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "game/core/StageConfig.h"
#include "game/progression/GameManager.h"
#include "game/progression/IPlatformService.h"

namespace Quellfort {

namespace {

// The sum is made in 64 bits, where two ints cannot overflow, and then cut to the int range:
// 2147483640 + 10 gives 2147483647.
int SaturatedSum(std::int64_t a, std::int64_t b) {
    return static_cast<int>(std::clamp<std::int64_t>(a + b, INT_MIN, INT_MAX));
}

[[noreturn]] void UnknownCategory(StageCategory category) {
    throw std::invalid_argument("Unknown stageCategory:" + ToString(category));
}

}  // namespace

UserDataService::UserDataService(GameManager& gameManager) : _gameManager(gameManager) {}

// An exception leaving a destructor would end the program, so a failed wait is only logged.
UserDataService::~UserDataService() {
    try {
        WaitForSaves();
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Log::Format("cannot finish saving the user data: ", e.what()));
    }
}

bool UserDataService::WaitForSaves() {
    // Waiting comes first, since SaveError could otherwise still tell the outcome of an older
    // save.
    _gameManager.PlatformService().WaitForStores();
    return !SaveError();
}

std::optional<std::string> UserDataService::SaveError() {
    // A save that failed here never reached the platform service, whose own answer would be about
    // an earlier one.
    if (_handOverError) return _handOverError;
    return _gameManager.PlatformService().StoreError();
}

void UserDataService::Init() {
    if (!_localUserData) Load();
}

LocalUserData& UserDataService::Record() {
    Init();
    return *_localUserData;
}

LocalUserData& UserDataService::Get() { return Record(); }

// A stored copy that does not parse as a record is rejected, so the platform service sets it aside and tries
// its backup. Nothing is written here: the file is first written at the first change.
void UserDataService::Load() {
    std::optional<LocalUserData> parsed;
    // FromJsonText throws on text of the wrong form, and that exception is what rejects a copy.
    // The lambda keeps the parsed record, so the returned text is not needed; without a call, or
    // with blank text, a default record is used.
    _gameManager.PlatformService().LoadUserData(
        [&parsed](const std::string& text) { parsed = LocalUserData::FromJsonText(text); });
    LocalUserData data = parsed ? std::move(*parsed) : LocalUserData{};
    CorrectLocalUserData(data);
    _localUserData = std::move(data);
}

UserDataService::ChangeScope::ChangeScope(UserDataService& service) : _service(service) {
    ++_service._openScopes;
}

UserDataService::ChangeScope::~ChangeScope() {
    // The count drops before Store runs, as Store would otherwise only set the flag again. With
    // two nested scopes the inner one leaves the count at 1 and returns; the outer one reaches 0
    // and saves if anything changed.
    if (--_service._openScopes > 0 || !_service._changedInScope) return;
    _service._changedInScope = false;
    _service.Store();
}

// The record in memory stays the truth when a save fails; the next change writes it all again. A failure of
// the write itself comes later, through SaveError.
void UserDataService::Store() {
    if (_openScopes > 0) {
        _changedInScope = true;
        return;
    }
    try {
        _gameManager.PlatformService().StoreUserData(Record().ToJsonText());
        _handOverError.reset();
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Log::Format("cannot save the user data: ", e.what()));
        _handOverError = e.what();
    }
}

void UserDataService::CorrectLocalUserData(LocalUserData& data) { RepairLocalUserData(data); }

int& UserDataService::MaxPassedNum(StageCategory category) {
    LocalUserData& data = Record();
    if (category == StageCategory::Basic) return data.basicStageMaxPassedNum;
    if (category == StageCategory::Advanced) return data.advancedStageMaxPassedNum;
    UnknownCategory(category);
}

IntDict& UserDataService::StarDict(StageCategory category) {
    LocalUserData& data = Record();
    if (category == StageCategory::Basic) return data.basicStageStarDict;
    if (category == StageCategory::Advanced) return data.advancedStageStarDict;
    UnknownCategory(category);
}

void UserDataService::SetPreferredStageCategory(StageCategory category) {
    Record().preferredStageCategory = category;
    Store();
}

void UserDataService::PassStage(StageCategory category, int stageNum, int starCount) {
    // Both lookups run before anything is changed, so an unknown category throws with the progress
    // untouched. Neither number goes down: with 7 passed and 3 stars on stage 4, passing stage 4
    // again with 2 stars changes neither.
    int& maxPassed = MaxPassedNum(category);
    IntDict& stars = StarDict(category);
    maxPassed = std::max(maxPassed, stageNum);
    auto it = stars.find(stageNum);
    if (it == stars.end())
        stars[stageNum] = starCount;
    else
        it->second = std::max(it->second, starCount);
    Store();
}

int UserDataService::GetStarCount(StageCategory category, int stageNum) {
    return ValueOrZero(StarDict(category), stageNum);
}

bool UserDataService::IsStagePassed(StageCategory category, int stageNum) {
    return MaxPassedNum(category) >= stageNum;
}

bool UserDataService::IsStageLocked(StageCategory category, int stageNum) {
    const int maxPassed = MaxPassedNum(category);
    if (category == StageCategory::Advanced &&
        Record().basicStageMaxPassedNum < StageConfig::BASIC_STAGE_COUNT)
        return true;
    // With 3 as the highest passed, stage 4 is open (3 + 1 < 4 is false) and stage 5 is locked.
    return maxPassed + 1 < stageNum;
}

int UserDataService::GetStageMaxPassedNum(StageCategory category) { return MaxPassedNum(category); }

int UserDataService::IncreaseBonusPoint(int value) {
    LocalUserData& data = Record();
    data.bonusPointBalance = SaturatedSum(data.bonusPointBalance, value);
    Store();
    return data.bonusPointBalance;
}

int UserDataService::IncreaseExtraAbilityPoint(int value) {
    LocalUserData& data = Record();
    data.extraAbilityPoint = SaturatedSum(data.extraAbilityPoint, value);
    Store();
    return data.extraAbilityPoint;
}

const IntDict& UserDataService::GetAbilityLevelDict() { return Record().abilityLevelDict; }

int UserDataService::GetAbilityLevel(int abilityId) { return ValueOrZero(Record().abilityLevelDict, abilityId); }

void UserDataService::SetAbilityLevel(int abilityId, int level) {
    Record().abilityLevelDict[abilityId] = level;
    Store();
}

int UserDataService::SumAbilityLevels() {
    // Summed in 64 bits and cut to int once at the end, so large levels do not overflow on the
    // way.
    std::int64_t sum = 0;
    for (const auto& [id, level] : Record().abilityLevelDict) sum += level;
    return SaturatedSum(sum, 0);
}

void UserDataService::Clear() {
    // Replaces the record without loading it first, so this also works before the stored one was
    // read.
    _localUserData = LocalUserData{};
    CorrectLocalUserData(*_localUserData);
    Store();
}

void UserDataService::DebugResetStageProgress() {
    LocalUserData& data = Record();
    data.basicStageMaxPassedNum = 0;
    data.advancedStageMaxPassedNum = 0;
    Store();
}

void UserDataService::DebugResetAllAbilityPoint() {
    LocalUserData& data = Record();
    data.extraAbilityPoint = 0;
    data.bonusPointBalance = 0;
    Store();
}

void UserDataService::DebugResetAllAbilityLevel() {
    Record().abilityLevelDict.clear();
    Store();
}

void UserDataService::DebugStageProgressPlusOne(int starCount) {
    const LocalUserData& data = Record();
    // With 4 basic stages passed this passes basic stage 5; the advanced number moves only once
    // the basic one is full. PassStage also stores the stars and saves.
    if (data.basicStageMaxPassedNum < StageConfig::BASIC_STAGE_COUNT)
        PassStage(StageCategory::Basic, data.basicStageMaxPassedNum + 1, starCount);
    else if (data.advancedStageMaxPassedNum < StageConfig::ADVANCED_STAGE_COUNT)
        PassStage(StageCategory::Advanced, data.advancedStageMaxPassedNum + 1, starCount);
}

}  // namespace Quellfort
