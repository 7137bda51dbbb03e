// Saving the user data file as the game does (encrypt, keep the previous version as the backup, replace
// atomically with its syncs) while other writers load the same disk: each of four threads writes and syncs
// 256 KB files in the same folder without pause. p50/p99 of one save in milliseconds, and the syncs one save
// makes.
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

#include "engine/platform/Files.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/LocalFileStorage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int LoadThreads = 4;
constexpr std::size_t LoadFileBytes = 256 * 1024;

// A record of the size a player's save has after a long campaign.
std::string Record(int n) {
    std::string stars;
    for (int stage = 1; stage <= 100; ++stage) stars += (stage > 1 ? "," : "") + ("\"" + std::to_string(stage) + "\":3");
    return "{\"basicStageMaxPassedNum\":10,\"advancedStageMaxPassedNum\":" + std::to_string(n % 100) +
           ",\"advancedStageStars\":{" + stars + "},\"bonusPointBalance\":" + std::to_string(1000 + n) + "}";
}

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

void BM_SaveUnderLoad(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "quellfort-bench-save-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    Kiv::Utils::LocalFileStorage storage(Quellfort::Platform::AppPlatformService::DefaultAesKey,
                                         fs::path(folder) / "LocalUserData");
    storage.WriteFile(Record(0));  // a previous version to keep as the backup from the first timed save on
    std::vector<double> ms;
    int syncs = 0;
    Engine::Files::SetFileStepObserverForTesting([&syncs](Engine::Files::FileStep step, const fs::path&) {
        if (step == Engine::Files::FileStep::SyncTemporary || step == Engine::Files::FileStep::SyncFolder) ++syncs;
    });
    {
        DiskLoad load(folder);
        int n = 1;
        for (auto _ : state) {
            const auto start = Clock::now();
            storage.WriteFile(Record(n++));
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            ms.push_back(seconds * 1e3);
        }
    }
    Engine::Files::SetFileStepObserverForTesting({});
    fs::remove_all(folder);
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["syncs_per_save"] = static_cast<double>(syncs) / static_cast<double>(ms.size());
}
BENCHMARK(BM_SaveUnderLoad)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
