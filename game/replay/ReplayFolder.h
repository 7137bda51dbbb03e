#pragma once
// The data folder's replays/: one file per recorded battle, named by the time it ended, the last MaxKept kept.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/Replay.h"

namespace Quellfort::Replay {

class ReplayFolder {
public:
    static constexpr int MaxKept = 20;
    static constexpr const char* Extension = ".qfreplay";

    // `folder` is the replays folder itself (ReplayFolder::InDataFolder() for the game's).
    explicit ReplayFolder(std::filesystem::path folder) : _folder(std::move(folder)) {}
    static ReplayFolder InDataFolder();

    const std::filesystem::path& path() const { return _folder; }

    // Writes the replay atomically under a new name, then removes the oldest replays beyond MaxKept. Returns the
    // file written; nullopt with the reason in `error` when it could not be written or would be larger than a
    // replay may be (nothing else is touched). With `warnings` given, what is worth a warning but no failure (an
    // old replay that cannot be removed, a folder that cannot be synced) goes there instead of to the log, so the
    // save may run on any thread.
    std::optional<std::filesystem::path> Save(const Replay& replay, std::string* error = nullptr,
                                              std::vector<std::string>* warnings = nullptr) const;

    // The replay files, oldest first (their names sort by time). Other files in the folder are no replays.
    std::vector<std::filesystem::path> List() const;

private:
    std::filesystem::path NewFileName(const ReplayInfo& info) const;
    void RemoveBeyondMaxKept(std::vector<std::string>* warnings) const;

    std::filesystem::path _folder;
};

}  // namespace Quellfort::Replay
