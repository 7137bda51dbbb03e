/*
 * Sets up the process once for the battle benchmarks and reads its resident memory from Linux's
 * /proc.
 */
#include "bench/battle/BenchProcess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/platform/DataFolder.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/progression/GameSettings.h"

namespace QuellfortBench {

void PrepareProcess() {
    static std::once_flag once;
    // If a step throws, the flag stays unset, so the next call repeats the setup with another
    // folder.
    std::call_once(once, [] {
        std::string folder = "/tmp/quellfort-bench-XXXXXX";
        // mkdtemp replaces the X's in place, so folder then holds the created path.
        if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create a temporary data folder");
        Engine::DataFolder::Set(folder);
        std::string error;
        if (!Engine::DataFolder::EnsureExists(&error)) throw std::runtime_error("data folder: " + error);
        Quellfort::DefineGameSettings();
        Quellfort::Autoplay::DefineAutoplaySettings();
    });
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    // Both fields count pages: 25600 resident pages of 4096 bytes give 100. An unopened or
    // unparsable file gives 0.
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace QuellfortBench
