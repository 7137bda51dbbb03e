#pragma once
// The fixed table of every stage: the basic stages 1 to 10 with hand-set compositions, the extra basic entry -1
// that a battle scene opened without a chosen stage plays, and the advanced stages 1 to 100, all with the
// composition of basic stage 10 and a strength that grows by 0.03 per stage. Built once, on first use, and
// never changed afterwards.
#include <map>
#include <vector>

#include "game/core/StageCategory.h"

namespace Quellfort {

class StageConfig {
public:
    // One stage: what it sends and how strong its enemies are.
    class StageInfo {
    public:
        explicit StageInfo(int stageNum) : stageNum(stageNum) {}

        const int stageNum;
        StageCategory category = StageCategory::Basic;
        int soldierCount = 0;
        int tankCount = 0;
        int soldierTroopshipCount = 0;
        int tankTroopshipCount = 0;
        int truckTroopshipCount = 0;
        int helicopterCount = 0;
        int planeCount = 0;
        int transportPlaneCount = 0;
        // Scales enemy hit points, enemy damage, the spawn pace and the bonus points of the stage.
        float enemyStrengthenValue = 1.0f;
    };

    // The lists point into the table; they are shared, so callers only read them.
    using StageInfoList = std::vector<const StageInfo*>;

    static constexpr int ADVANCED_STAGE_COUNT = 100;
    static constexpr int BASIC_STAGE_COUNT = 10;

    static const StageConfig& Instance();

    StageConfig(const StageConfig&) = delete;
    StageConfig& operator=(const StageConfig&) = delete;

    // Basic stages 1 to 10 (not the entry -1).
    const StageInfoList& GetAllBasicStageInfos() const { return _basicStageInfos; }
    // Advanced stages 1 to 100.
    const StageInfoList& GetAllAdvancedStageInfos() const { return _advancedStageInfos; }
    // The advanced list for Advanced, the basic list for any other value.
    const StageInfoList& GetStageInfos(StageCategory category) const;

    // Throws std::out_of_range "StageInfo not found, stageNum:<n>" for a number the category does not have.
    const StageInfo& GetStageInfo(StageCategory category, int stageNum) const;

    bool HasNextStageNum(StageCategory category, int stageNum) const;
    // 1 below the first stage, otherwise the following stage, capped at the category's last one.
    int GetNextStageNum(StageCategory category, int stageNum) const;

private:
    StageConfig();
    int LastStageNum(StageCategory category) const;
    void AddBasicStage(const StageInfo& info);
    void AddAdvancedStage(const StageInfo& info);

    std::map<int, StageInfo> _basicStageInfoDict;
    std::map<int, StageInfo> _advancedStageInfoDict;
    StageInfoList _basicStageInfos;
    StageInfoList _advancedStageInfos;
};

}  // namespace Quellfort
