#pragma once
// Whole-file reads and crash-safe whole-file writes. Every function reports failure through its return value
// and, when `error` is given, a message naming the path and the cause; none of them throws.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Files {

// Reads of whole files stop at this many bytes unless the caller gives a smaller limit.
inline constexpr std::size_t DefaultReadLimit = 64u << 20;

// The whole content of a regular file, byte for byte; nullopt when it cannot be opened or read, when it is not
// a regular file (a FIFO, a device: reading one could hang or never end) or when it holds more than `maxBytes`.
std::optional<std::string> ReadAllBytes(const std::filesystem::path& path, std::string* error = nullptr,
                                        std::size_t maxBytes = DefaultReadLimit);

// Replaces `path` with `data` so that a crash at any moment leaves either the old or the new content: creates
// missing parent folders, writes a temporary file beside the target, syncs it, renames it over the target and
// syncs the folder. On failure the temporary file is removed and the old file is left as it was.
bool WriteAllBytesAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);

// As WriteAllBytesAtomic, and the file it replaces is kept under the name `previousAs` (replacing that) by a
// rename instead of a copy: the temporary file is written and synced, the old file renamed to `previousAs`, the
// temporary renamed to `path`, the folder synced. Two syncs in all; a crash leaves the new file, or the old one
// under `path`, or (between the renames) the old one under `previousAs` with nothing at `path` yet. Both names
// must be in one folder. Without an old file it is WriteAllBytesAtomic; an old file that cannot be renamed costs
// a warning and is replaced. On failure the old file stays at `path`.
bool ReplaceKeepingPrevious(const std::filesystem::path& path, std::string_view data,
                            const std::filesystem::path& previousAs, std::string* error = nullptr);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::filesystem::path& path, std::string* error = nullptr);

// Renames a file, replacing `to` if it exists. Both paths must be on the same file system.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Gives the file `from` the second name `to` (a hard link; both on one file system, `to` must not exist).
bool LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Copies a small file (it is read into memory) and writes the copy atomically, replacing `to`.
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Points at which WriteAllBytesAtomic can be made to fail, to show what an interrupted write leaves behind.
enum class WriteFault {
    None,
    AfterPartialWrite,  // half of the data is in the temporary file
    BeforeSync,         // all data written, the temporary file not yet synced
    BeforeRename,       // the temporary file is complete and synced, the target untouched
};

// Makes every following WriteAllBytesAtomic fail at `fault` until it is reset to WriteFault::None.
void SetWriteFaultForTesting(WriteFault fault);

// The steps of the file layer that change what is on disk, in the order a write takes them.
enum class FileStep {
    CreateTemporary,  // a write's temporary file is about to be created
    WriteTemporary,   // ... filled
    SyncTemporary,    // ... synced
    Replace,          // ... renamed over its target
    SyncFolder,       // the folder of a replaced file is about to be synced
    Move,             // a file is about to be renamed (MoveFile)
    Link,             // a second name is about to be made for a file (LinkFile)
};

// Called before every step with the file it concerns (an empty function for none), so tests can count the writes
// an action makes or end a process abruptly at the N-th step, as a crash or a power cut would.
using FileStepObserver = std::function<void(FileStep step, const std::filesystem::path& path)>;
void SetFileStepObserverForTesting(FileStepObserver observer);

}  // namespace Engine::Files
