// A crash at any moment of saving never costs completed progress: a forked copy of the game ends abruptly (as a
// killed process or a power cut would leave it) at the N-th step that changes the disk, for every N of a battle's
// end and of a recovery from a damaged save, and the next start must load at least the progress of the last
// completed battle, and never a half-applied result.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/LocalUserData.h"
#include "game/progression/UserDataService.h"
#include "tests/game/driver/BattleWorld.h"
#include "tests/game/progression/SaveFiles.h"

namespace Quellfort::Testing {
namespace {

constexpr int Completed = 0;
constexpr int Killed = 3;

class CrashDuringSave : public BattleWorld {
protected:
    // Runs `action` in a child process that ends at once at its n-th file step; true when the action and the
    // writes it started in the background finished before that step came. The parent's own writes are done
    // before the fork, since the child gets no writer thread.
    static bool CompletesBeforeStep(int n, const std::function<void()>& action) {
        Engine::Files::WaitForBackgroundWrites();
        const pid_t pid = ::fork();
        if (pid == 0) {
            int steps = 0;
            Engine::Files::SetFileStepObserverForTesting([&steps, n](Engine::Files::FileStep, const auto&) {
                if (++steps == n) ::_exit(Killed);
            });
            Engine::LogCapture quiet;
            action();
            Engine::Files::WaitForBackgroundWrites();
            ::_exit(Completed);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
        return WIFEXITED(status) && WEXITSTATUS(status) == Completed;
    }

    // What the next start of the game loads from the data folder.
    LocalUserData LoadedAtNextStart() {
        Engine::LogCapture quiet;
        Platform::AppPlatformService platform;
        std::optional<LocalUserData> record;
        platform.LoadUserData([&record](const std::string& text) { record = LocalUserData::FromJsonText(text); });
        LocalUserData data = record.value_or(LocalUserData{});
        RepairLocalUserData(data);
        return data;
    }

    std::map<std::string, std::string> Snapshot() {
        Engine::Files::WaitForBackgroundWrites();  // no temporary file of a save in flight
        std::map<std::string, std::string> files;
        for (const std::string& name : temp.Names()) files[name] = RawBytes(temp / name);
        return files;
    }
    void Restore(const std::map<std::string, std::string>& files) {
        for (const std::string& name : temp.Names()) std::filesystem::remove(temp / name);
        for (const auto& [name, bytes] : files) PlantRaw(temp / name, bytes);
    }
};

TEST_F(CrashDuringSave, EveryStepOfABattlesEndLeavesTheOldOrTheNewRecordWhole) {
    PlantRecord(temp / "LocalUserData", RecordText(1, 0, R"({"1":3})", "{}", 0, 100));
    PlantRecord(temp / "LocalUserData.bak", RecordText(1, 0, R"({"1":2})", "{}", 0, 40));
    Load(StageCategory::Basic, 2);
    KillEveryEnemy();
    const auto before = Snapshot();
    int n = 1;
    for (; n < 50; ++n) {
        SCOPED_TRACE(testing::Message() << "ended at step " << n);
        Restore(before);
        const bool completed =
            CompletesBeforeStep(n, [this] { RunUntil([this] { return game().FinishedBattleCount() == 1; }, 3.0f); });
        const LocalUserData loaded = LoadedAtNextStart();
        if (loaded.basicStageMaxPassedNum == 2) {
            EXPECT_GT(loaded.bonusPointBalance, 100) << "the stage is passed but its points are missing";
        } else {
            EXPECT_FALSE(completed);
            EXPECT_EQ(loaded.basicStageMaxPassedNum, 1);
            EXPECT_EQ(loaded.bonusPointBalance, 100) << "points credited without the stage passed";
        }
        if (completed) break;
    }
    EXPECT_GT(n, 3) << "the battle's end should take several file steps";
    EXPECT_LT(n, 50) << "the battle never finished in the child";
}

TEST_F(CrashDuringSave, EveryStepOfARecoveryKeepsTheBackupsProgressLoadable) {
    const std::string progress = RecordText(3, 0, R"({"1":3,"2":2,"3":1})", "{}", 0, 450);
    PlantRaw(temp / "LocalUserData", "damaged beyond reading");
    PlantRecord(temp / "LocalUserData.bak", progress);
    const auto before = Snapshot();
    int n = 1;
    for (; n < 50; ++n) {
        SCOPED_TRACE(testing::Message() << "ended at step " << n);
        Restore(before);
        const bool completed = CompletesBeforeStep(n, [] {
            GameManager::ResetForTesting();
            GameManager::Instance().UserDataService().IncreaseBonusPoint(1);
        });
        const LocalUserData loaded = LoadedAtNextStart();
        EXPECT_EQ(loaded.basicStageMaxPassedNum, 3);
        EXPECT_GE(loaded.bonusPointBalance, 450);
        if (completed) break;
    }
    EXPECT_GT(n, 3);
    EXPECT_LT(n, 50);
}

}  // namespace
}  // namespace Quellfort::Testing
