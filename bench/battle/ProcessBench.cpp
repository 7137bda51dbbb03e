// The whole program as a player starts it: `quellfort --headless --autoplay` for one stage, from process start
// to its summary, as a multiple of real time; on two cores and on every core the machine gives, for advanced
// stages 100 and 50 and basic stage 10. Each run gets a fresh data folder holding only the caches a
// previous battle left (what a player's second battle finds); the median of several runs is reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Runs = 5;

fs::path TemporaryFolder(const char* pattern) {
    std::string folder = (fs::temp_directory_path() / pattern).string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create a temporary folder");
    return folder;
}

// The first `count` CPUs this process may run on (all of them for count <= 0).
cpu_set_t Cpus(int count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    if (count <= 0) return allowed;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    return chosen;
}

struct Run {
    double wallSeconds = 0;
    double gameSeconds = 0;
    std::string result;
};

// One process: the summary goes to a file, the progress lines nowhere; the child is pinned before exec.
Run RunProgram(const std::string& stage, const fs::path& dataFolder, const cpu_set_t& cpus,
               const std::vector<std::string>& extra = {}) {
    const fs::path summary = dataFolder / "summary.json";
    std::vector<std::string> args = {QUELLFORT_PROGRAM, "--headless", "--autoplay", "--stage", stage,
                                     "--seed", "1", "--summary=json", "--data-dir", dataFolder.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        sched_setaffinity(0, sizeof cpus, &cpus);
        const int out = ::open(summary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0) _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Run run;
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the battle exited with an error");
    const auto json = nlohmann::json::parse(Engine::Files::ReadAllBytes(summary).value_or("{}"));
    run.gameSeconds = json.value("gameSeconds", 0.0);
    run.result = json.value("result", std::string("?"));
    return run;
}

// A data folder with the caches of one earlier battle, made once per benchmark program.
const fs::path& WarmCache() {
    static const fs::path folder = [] {
        fs::path f = TemporaryFolder("quellfort-bench-cache-XXXXXX");
        RunProgram("basic:1", f, Cpus(0));
        return f;
    }();
    return folder;
}

fs::path FreshFolderWithCache() {
    fs::path folder = TemporaryFolder("quellfort-bench-run-XXXXXX");
    for (const fs::directory_entry& file : fs::directory_iterator(WarmCache()))
        if (file.path().extension() == ".cache") fs::copy_file(file.path(), folder / file.path().filename());
    return folder;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ProgramBattle(benchmark::State& state, const std::string& stage, int cores) {
    const cpu_set_t cpus = Cpus(cores);
    std::vector<double> multiples, walls;
    Run last;
    try {
        for (auto _ : state) {
            for (int i = 0; i < Runs; ++i) {
                const fs::path folder = FreshFolderWithCache();
                last = RunProgram(stage, folder, cpus);
                fs::remove_all(folder);
                multiples.push_back(last.gameSeconds / last.wallSeconds);
                walls.push_back(last.wallSeconds);
            }
            state.SetIterationTime(Median(walls));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["x_real_time"] = Median(multiples);
    state.counters["x_real_time_min"] = *std::min_element(multiples.begin(), multiples.end());
    state.counters["wall_ms"] = Median(walls) * 1e3;
    state.counters["game_s"] = last.gameSeconds;
    state.counters["cores"] = CPU_COUNT(&cpus);
    state.SetLabel(stage + " " + last.result);
}

// The fixed cost of every battle: the program up to the end of its first frame (process start, the scene
// build with the caches of an earlier battle, the terrain's collision trees, the first physics query).
void BM_ProgramStartup(benchmark::State& state) {
    const cpu_set_t cpus = Cpus(2);
    std::vector<double> walls;
    try {
        for (auto _ : state) {
            for (int i = 0; i < Runs; ++i) {
                const fs::path folder = FreshFolderWithCache();
                walls.push_back(RunProgram("advanced:100", folder, cpus, {"--frames", "1"}).wallSeconds);
                fs::remove_all(folder);
            }
            state.SetIterationTime(Median(walls));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["wall_ms"] = Median(walls) * 1e3;
    state.counters["wall_ms_min"] = *std::min_element(walls.begin(), walls.end()) * 1e3;
}

BENCHMARK(BM_ProgramStartup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramBattle, advanced100_2cores, std::string("advanced:100"), 2)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramBattle, advanced100_allcores, std::string("advanced:100"), 0)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramBattle, advanced50_2cores, std::string("advanced:50"), 2)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramBattle, basic10_2cores, std::string("basic:10"), 2)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
