/*
 * Stores replays as files in one folder and removes the oldest when there are too many. The folder
 * itself is the state: Save and the clean-up list it afresh, and nothing is cached between calls.
 * The names carry the order, since they begin with the time in UTC and List sorts them as text, so
 * a change to the name's layout also changes which files are removed first.
 */
#include "game/replay/ReplayFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

namespace Quellfort::Replay {

namespace {

// extension() looks at the last dot, so a name with more after ".qfreplay" does not match.
bool IsReplayName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // Our names only: "20261224-235000-123-00-basic-3.qfreplay"; the atomic writer's temporary files and anything a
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
    char millisText[8];
    // The zeros in front keep the order: 7 becomes "007" and sorts before "123", which a bare "7"
    // would not.
    std::snprintf(millisText, sizeof millisText, "%03d", static_cast<int>(millis));
    const std::string kind = (info.category == StageCategory::Advanced ? "-advanced-" : "-basic-") +
                             std::to_string(info.stageNum);
    // Battles ending in one millisecond (a fast campaign) get the next number rather than one overwriting the
    // other; the two digits keep them in order when the names are sorted.
    const std::string prefix = std::string(stamp) + "-" + millisText;
    const auto existing = List();
    int sequence = 0;
    for (const auto& f : existing) {
        const std::string name = f.filename().string();
        // atoi stops at the first character that is no digit. With "…-123-00-basic-3" in the
        // folder it reads 0, so the next file of that millisecond gets 01.
        if (name.rfind(prefix + "-", 0) == 0)
            sequence = std::max(sequence, std::atoi(name.c_str() + prefix.size() + 1) + 1);
    }
    char sequenceText[16];
    std::snprintf(sequenceText, sizeof sequenceText, "-%02d", std::clamp(sequence, 0, 99));
    return _folder / (prefix + sequenceText + kind + Extension);
}

std::optional<std::filesystem::path> ReplayFolder::Save(const Replay& replay, std::string* error,
                                                        std::vector<std::string>* warnings) const {
    if (!Engine::Files::CreateDirectories(_folder, error)) return std::nullopt;
    const std::string text = ToText(replay);
    // A file the reader would refuse is not written at all (a window session of many hours).
    if (text.size() > MaxFileBytes) {
        if (error) *error = "the replay (" + std::to_string(text.size() >> 20) + " MiB) is larger than a replay may be";
        return std::nullopt;
    }
    const std::filesystem::path file = NewFileName(replay.info);
    if (!Engine::Files::ReplaceKeepingPrevious(file, text, {}, error, warnings)) return std::nullopt;
    // Runs after the new file is in place, so a failed write costs no old replay.
    RemoveBeyondMaxKept(warnings);
    return file;
}

std::vector<std::filesystem::path> ReplayFolder::List() const {
    std::vector<std::filesystem::path> files;
    // With an error code nothing here throws: a missing folder gives an empty list. An entry whose
    // type cannot be read is skipped, as increment sets ec anew before the loop tests it.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && IsReplayName(it->path())) files.push_back(it->path());
    // The directory is walked in no particular order.
    std::sort(files.begin(), files.end());
    return files;
}

void ReplayFolder::RemoveBeyondMaxKept(std::vector<std::string>* warnings) const {
    const auto files = List();
    // Adding on the left avoids an unsigned subtraction that would wrap with fewer than MaxKept
    // files. With 22 files, 0 and 1 go.
    for (std::size_t i = 0; i + MaxKept < files.size(); ++i) {
        std::error_code ec;
        // remove returns false without an error when the file is already gone, which needs no
        // warning.
        if (std::filesystem::remove(files[i], ec) || !ec) continue;
        std::string warning = Engine::Log::Format("cannot remove the old replay ", files[i].string(), ": ", ec.message());
        if (warnings)
            warnings->push_back(std::move(warning));
        else
            Engine::Log::Warning(warning);
    }
}

}  // namespace Quellfort::Replay
