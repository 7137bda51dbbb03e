// Saving the user data file as the game does, while other writers load the same disk: each of four threads writes
// and syncs 256 KB files in the same folder without pause. A save is one change of a long campaign's record
// through the user data service (the record to JSON, handed to the writer thread, which encrypts it, keeps the
// previous version as the backup and replaces the file atomically with its syncs).
// Two times per save: how long the game's thread is held (the hitch a player could feel; hitch_p50_ms,
// hitch_p99_ms), and how long until the record is durable on disk (durable_p50_ms, durable_p99_ms), measured
// from the same start to the writer's own signal that the write is done. The next save starts only then, as
// saves in play are seconds apart. Also the syncs one save makes. Beside it, in the same run, the same save made
// wholly on the caller's thread (the storage's synchronous write): what the game's thread would be held without
// the writer (sync_p50_ms, sync_p99_ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "game/core/StageCategory.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/GameManager.h"
#include "game/progression/LocalFileStorage.h"
#include "game/progression/UserDataService.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int LoadThreads = 4;
constexpr std::size_t LoadFileBytes = 256 * 1024;

// Writers that keep the disk busy: a file written and synced, again and again, until stopped.
class DiskLoad {
public:
    explicit DiskLoad(const fs::path& folder) {
        for (int i = 0; i < LoadThreads; ++i)
            _threads.emplace_back([this, path = folder / ("load-" + std::to_string(i))] {
                const std::string block(LoadFileBytes, 'x');
                while (!_stop.load()) {
                    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    if (fd < 0) return;
                    if (::write(fd, block.data(), block.size()) < 0) {
                        ::close(fd);
                        return;
                    }
                    ::fsync(fd);
                    ::close(fd);
                }
            });
    }
    ~DiskLoad() {
        _stop.store(true);
        for (std::thread& t : _threads) t.join();
    }

private:
    std::atomic<bool> _stop{false};
    std::vector<std::thread> _threads;
};

double Percentile(std::vector<double> v, double fraction) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(v.size() - 1) + 0.5))];
}

// The record of a player far into the campaign: every stage passed with stars, abilities bought.
void PlayLongCampaign(Quellfort::UserDataService& data) {
    Quellfort::UserDataService::ChangeScope oneWrite(data);
    for (int stage = 1; stage <= 10; ++stage) data.PassStage(Quellfort::StageCategory::Basic, stage, 3);
    for (int stage = 1; stage <= 100; ++stage) data.PassStage(Quellfort::StageCategory::Advanced, stage, 1 + stage % 3);
    for (int ability = 201; ability <= 209; ++ability) data.SetAbilityLevel(ability, 20);
    data.IncreaseBonusPoint(250000);
}

double MsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// A temporary data folder holding a long campaign's record (saved, so the first timed save keeps it as the
// backup); the game's services and the folder go with it.
class CampaignFolder {
public:
    CampaignFolder() {
        std::string folder = (fs::temp_directory_path() / "quellfort-bench-save-XXXXXX").string();
        if (!mkdtemp(folder.data())) return;
        _folder = folder;
        Engine::DataFolder::Set(_folder);
        Quellfort::GameManager::ResetForTesting();
        PlayLongCampaign(data());
        data().WaitForSaves();
    }
    ~CampaignFolder() {
        if (_folder.empty()) return;
        Quellfort::GameManager::ResetForTesting();
        Engine::DataFolder::Reset();
        fs::remove_all(_folder);
    }
    bool ok() const { return !_folder.empty(); }
    const fs::path& path() const { return _folder; }
    Quellfort::UserDataService& data() { return Quellfort::GameManager::Instance().UserDataService(); }

private:
    fs::path _folder;
};

void BM_SaveUnderLoad(benchmark::State& state) {
    CampaignFolder campaign;
    if (!campaign.ok()) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    Quellfort::UserDataService& data = campaign.data();
    const fs::path& folder = campaign.path();
    std::vector<double> hitch, durable;
    std::atomic<int> syncs{0};
    Engine::Files::SetFileStepObserverForTesting([&syncs](Engine::Files::FileStep step, const fs::path&) {
        if (step == Engine::Files::FileStep::SyncTemporary || step == Engine::Files::FileStep::SyncFolder) ++syncs;
    });
    bool written = true;
    {
        DiskLoad load(folder);
        for (auto _ : state) {
            const auto start = Clock::now();
            data.IncreaseBonusPoint(1);
            const auto handedOver = Clock::now();
            written = data.WaitForSaves() && written;
            const auto done = Clock::now();
            state.SetIterationTime(MsSince(start, handedOver) / 1e3);
            hitch.push_back(MsSince(start, handedOver));
            durable.push_back(MsSince(start, done));
        }
    }
    Engine::Files::SetFileStepObserverForTesting({});
    if (!written) state.SkipWithError("a save was not written");
    state.counters["hitch_p50_ms"] = Percentile(hitch, 0.5);
    state.counters["hitch_p99_ms"] = Percentile(hitch, 0.99);
    state.counters["hitch_max_ms"] = Percentile(hitch, 1.0);
    state.counters["durable_p50_ms"] = Percentile(durable, 0.5);
    state.counters["durable_p99_ms"] = Percentile(durable, 0.99);
    state.counters["durable_max_ms"] = Percentile(durable, 1.0);
    state.counters["syncs_per_save"] = static_cast<double>(syncs.load()) / static_cast<double>(durable.size());
}
BENCHMARK(BM_SaveUnderLoad)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_SaveOnTheCallersThreadUnderLoad(benchmark::State& state) {
    CampaignFolder campaign;
    if (!campaign.ok()) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    Quellfort::UserDataService& data = campaign.data();
    const fs::path& folder = campaign.path();
    Kiv::Utils::LocalFileStorage storage(Quellfort::Platform::AppPlatformService::DefaultAesKey,
                                         fs::path(folder) / Quellfort::Platform::AppPlatformService::UserDataFileName);
    std::vector<double> ms;
    {
        DiskLoad load(folder);
        for (auto _ : state) {
            const auto start = Clock::now();
            data.Get().bonusPointBalance += 1;
            storage.WriteFile(data.Get().ToJsonText());
            const double taken = MsSince(start, Clock::now());
            state.SetIterationTime(taken / 1e3);
            ms.push_back(taken);
        }
    }
    state.counters["sync_p50_ms"] = Percentile(ms, 0.5);
    state.counters["sync_p99_ms"] = Percentile(ms, 0.99);
}
BENCHMARK(BM_SaveOnTheCallersThreadUnderLoad)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
