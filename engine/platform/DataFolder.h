#pragma once
// The persistent data folder: the save file, its backup, the event log and the optional settings file live
// here. The application names itself at start-up (Configure): its folder name and the environment variable that
// names the folder outright. The first match wins: an explicit folder (Set), that variable,
// $XDG_DATA_HOME/<name>, $HOME/.local/share/<name>.
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

class DataFolder {
public:
    // The environment values resolution looks at. An empty value counts as unset.
    struct Environment {
        std::string dataDir;      // the configured variable
        std::string xdgDataHome;  // XDG_DATA_HOME; ignored unless absolute, as the XDG rules say
        std::string home;         // HOME, or the account's home folder when HOME is unset
    };

    // The application's folder name (under $XDG_DATA_HOME or ~/.local/share) and the environment variable that
    // names the data folder outright, given by the app before the folder is first used. Forgets the current
    // folder.
    static void Configure(std::string applicationName, std::string environmentVariable);

    // Picks the folder from an explicit choice (empty for none) and the environment; nullopt when none of
    // them gives one (the XDG and home rules need the configured application name). Reads nothing from the
    // process but the configuration.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& explicitFolder,
                                                        const Environment& environment);

    // The values of this process's environment.
    static Environment ReadEnvironment();

    // Makes `folder` (made absolute) the process-wide data folder.
    static void Set(const std::filesystem::path& folder);

    // The process-wide data folder; resolved from the environment on first use unless Set was called.
    // Throws std::runtime_error when nothing names a folder (no flag, no variable, no home).
    static std::filesystem::path Get();

    // Forgets the current folder so the next Get resolves it again.
    static void Reset();

    // Creates the current folder with its parents if missing.
    static bool EnsureExists(std::string* error = nullptr);
};

}  // namespace Engine

namespace Engine {

// An advisory lock on a data folder, held for the life of the object: two programs writing one save would each
// overwrite the other's results. The lock file stays in the folder; the lock dies with the process.
class DataFolderLock {
public:
    // Locks `folder`; nullopt with a message in `error` when another process holds it or the lock file cannot
    // be opened.
    static std::optional<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string* error = nullptr);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    static constexpr const char* FileName = ".lock";

private:
    explicit DataFolderLock(int fd) : _fd(fd) {}
    int _fd = -1;
};

}  // namespace Engine
