/*
 * Fills the stage table from constants and answers lookups by category and stage number. The
 * constructor turns each composition into a StageInfo, stores it by value in one map per category
 * and puts its address into the matching list. Lookups by number go through the maps, ordered
 * walks through the lists. After construction the public methods only read.
 */
#include "game/core/StageConfig.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Quellfort {

namespace {

using StageInfo = StageConfig::StageInfo;

// The carriers and aircraft of a stage; nothing is ever placed directly.
struct Composition {
    int soldierTroopships;
    int tankTroopships;
    int truckTroopships;
    int helicopters;
    int planes;
    int transportPlanes;
};

// soldierCount and tankCount keep their default of 0, since a Composition has no direct
// placements.
StageInfo MakeStage(int stageNum, const Composition& c) {
    StageInfo info(stageNum);
    info.soldierTroopshipCount = c.soldierTroopships;
    info.tankTroopshipCount = c.tankTroopships;
    info.truckTroopshipCount = c.truckTroopships;
    info.helicopterCount = c.helicopters;
    info.planeCount = c.planes;
    info.transportPlaneCount = c.transportPlanes;
    return info;
}

struct BasicStage {
    int stageNum;
    Composition composition;
};

// In the order the table adds them; -1 is the five-helicopter stage of a battle scene opened directly.
constexpr BasicStage kBasicStages[] = {
    {-1, {0, 0, 0, 5, 0, 0}}, {1, {1, 0, 0, 0, 0, 0}}, {2, {1, 1, 0, 0, 0, 0}}, {3, {1, 1, 1, 0, 0, 0}},
    {4, {1, 2, 1, 0, 0, 0}},  {5, {1, 2, 1, 1, 0, 0}}, {6, {1, 2, 1, 1, 0, 1}}, {7, {1, 3, 1, 2, 1, 1}},
    {8, {2, 3, 1, 2, 1, 1}},  {9, {2, 3, 2, 2, 2, 1}}, {10, {2, 3, 3, 3, 2, 2}},
};

constexpr Composition kAdvancedComposition = {2, 3, 3, 3, 2, 2};

// 1.03 for the first advanced stage up to 4.0 for the hundredth, evaluated step by step in single precision
// so that every stage gets exactly the same float on every build.
float AdvancedStrength(int index) {
    float stageIndex = static_cast<float>(index);
    float stageNumber = stageIndex + 1.0f;
    float increase = stageNumber * 0.03f;
    return increase + 1.0f;
}

}  // namespace

const StageConfig& StageConfig::Instance() {
    // A function-local static is built on the first call, and C++ makes concurrent first calls
    // wait until it is complete.
    static const StageConfig instance;
    return instance;
}

StageConfig::StageConfig() {
    for (const BasicStage& stage : kBasicStages) AddBasicStage(MakeStage(stage.stageNum, stage.composition));
    for (int index = 0; index < ADVANCED_STAGE_COUNT; ++index) {
        // The index counts from 0 but stage numbers from 1: index 9 gives stage 10 with a strength
        // of about 1.3.
        StageInfo info = MakeStage(index + 1, kAdvancedComposition);
        info.category = StageCategory::Advanced;
        info.enemyStrengthenValue = AdvancedStrength(index);
        AddAdvancedStage(info);
    }
}

void StageConfig::AddBasicStage(const StageInfo& info) {
    auto [it, added] = _basicStageInfoDict.emplace(info.stageNum, info);
    if (!added) throw std::logic_error("basic stage added twice, stageNum:" + std::to_string(info.stageNum));
    // The category is set on the stored copy here, while AddAdvancedStage expects its caller to
    // have set it.
    it->second.category = StageCategory::Basic;
    // The entry -1 stays reachable by number but out of the list, whose size LastStageNum uses as
    // the last basic stage. std::map never moves its elements, so the stored pointers stay valid
    // as more stages are added.
    if (info.stageNum > 0) _basicStageInfos.push_back(&it->second);
}

void StageConfig::AddAdvancedStage(const StageInfo& info) {
    auto [it, added] = _advancedStageInfoDict.emplace(info.stageNum, info);
    if (!added) throw std::logic_error("advanced stage added twice, stageNum:" + std::to_string(info.stageNum));
    _advancedStageInfos.push_back(&it->second);
}

const StageConfig::StageInfoList& StageConfig::GetStageInfos(StageCategory category) const {
    return category == StageCategory::Advanced ? _advancedStageInfos : _basicStageInfos;
}

const StageConfig::StageInfo& StageConfig::GetStageInfo(StageCategory category, int stageNum) const {
    const auto& dict = category == StageCategory::Advanced ? _advancedStageInfoDict : _basicStageInfoDict;
    auto it = dict.find(stageNum);
    if (it == dict.end()) throw std::out_of_range("StageInfo not found, stageNum:" + std::to_string(stageNum));
    return it->second;
}

int StageConfig::LastStageNum(StageCategory category) const {
    if (category == StageCategory::Advanced) return ADVANCED_STAGE_COUNT;
    return static_cast<int>(_basicStageInfos.size());
}

// Basic stage 9 has a next stage, 10 has none; the entry -1 has none either, although
// GetNextStageNum answers 1 for it.
bool StageConfig::HasNextStageNum(StageCategory category, int stageNum) const {
    if (stageNum < 1) return false;
    return stageNum < LastStageNum(category);
}

int StageConfig::GetNextStageNum(StageCategory category, int stageNum) const {
    if (stageNum < 1) return 1;
    return std::min(stageNum + 1, LastStageNum(category));
}

}  // namespace Quellfort
