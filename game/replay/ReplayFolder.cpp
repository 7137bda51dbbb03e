#include "game/replay/ReplayFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

namespace Quellfort::Replay {

namespace {

bool IsReplayName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // Our names only: "20261224-235000-123-basic-3.qfreplay"; the atomic writer's temporary files and anything a
    // person put here stay untouched.
    return file.extension() == ReplayFolder::Extension && name.size() > 20 && name[0] >= '0' && name[0] <= '9';
}

}  // namespace

ReplayFolder ReplayFolder::InDataFolder() { return ReplayFolder(Engine::DataFolder::Get() / "replays"); }

std::filesystem::path ReplayFolder::NewFileName(const ReplayInfo& info) const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string stem = std::string(stamp) + "-" + (millis < 100 ? (millis < 10 ? "00" : "0") : "") +
                             std::to_string(millis) + "-" +
                             (info.category == StageCategory::Advanced ? "advanced-" : "basic-") +
                             std::to_string(info.stageNum);
    // Two battles ending in one millisecond (a fast campaign) get a counter rather than one overwriting the other.
    std::filesystem::path file = _folder / (stem + Extension);
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(file, ec); ++n) file = _folder / (stem + "-" + std::to_string(n) + Extension);
    return file;
}

std::optional<std::filesystem::path> ReplayFolder::Save(const Replay& replay, std::string* error) const {
    if (!Engine::Files::CreateDirectories(_folder, error)) return std::nullopt;
    const std::filesystem::path file = NewFileName(replay.info);
    if (!Engine::Files::WriteAllBytesAtomic(file, ToText(replay), error)) return std::nullopt;
    RemoveBeyondMaxKept();
    return file;
}

std::vector<std::filesystem::path> ReplayFolder::List() const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && IsReplayName(it->path())) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

void ReplayFolder::RemoveBeyondMaxKept() const {
    const auto files = List();
    for (std::size_t i = 0; i + MaxKept < files.size(); ++i) {
        std::error_code ec;
        if (!std::filesystem::remove(files[i], ec) && ec)
            Engine::Log::Warning(Engine::Log::Format("cannot remove the old replay ", files[i].string(), ": ",
                                                     ec.message()));
    }
}

}  // namespace Quellfort::Replay
