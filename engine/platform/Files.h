#pragma once
// Whole-file reads and crash-safe whole-file writes. Every function reports failure through its return value
// and, when `error` is given, a message naming the path and the cause; none of them throws.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
// a warning and is replaced. On failure the old file stays at `path`. Warnings go to `warnings` when it is given
// (a write on another thread than the log's), else to the log.
bool ReplaceKeepingPrevious(const std::filesystem::path& path, std::string_view data,
                            const std::filesystem::path& previousAs, std::string* error = nullptr,
                            std::vector<std::string>* warnings = nullptr);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::filesystem::path& path, std::string* error = nullptr);

// Renames a file, replacing `to` if it exists. Both paths must be on the same file system.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Gives the file `from` the second name `to` (a hard link; both on one file system, `to` must not exist).
bool LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Copies a small file (it is read into memory) and writes the copy atomically, replacing `to`.
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// What became of one write made by a BackgroundWriter: `error` is empty when it was written; `warnings` are the
// lines it has for the log either way.
struct WriteReport {
    std::string error;
    std::vector<std::string> warnings;
};

// Writes on a thread of its own, so that the caller never waits for the disk: Submit returns at once and the write
// runs behind it. Only the latest content matters, so a write submitted while an earlier one still waits to start
// takes its place (a write that has started finishes first); two writes never overlap. What became of each write
// is handed to the report function on the owner's thread, at its next Submit, ReportFinished or Wait, never on the
// writer's thread, so the log needs no lock. One thread (the owner's) calls the writer. The thread lives only while
// there is work: an idle writer holds none, so a process that forks must Wait first (the child gets no thread).
// Without a thread to start, a write is made on the caller's thread.
class BackgroundWriter {
public:
    // The write itself: it returns its report, or throws (the message becomes the report's error).
    using Write = std::function<WriteReport()>;
    using Report = std::function<void(const WriteReport&)>;

    explicit BackgroundWriter(Report report);
    // Waits for the writes submitted so far.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Submit(Write write);
    // Returns once every write submitted so far has finished (its thread is gone), after reporting them.
    void Wait();
    // Reports the writes that have finished, without waiting for the others.
    void ReportFinished();

private:
    void RunPending();
    void StartThread();

    Report _report;
    std::mutex _lock;
    std::condition_variable _idle;
    std::optional<Write> _pending;
    bool _busy = false;  // a thread is taking the pending writes
    std::vector<WriteReport> _finished;
    std::thread _thread;
};

// Waits for the writes of every BackgroundWriter of the process: before the process lets go of its data folder,
// and before a test looks at the files the game wrote. Called on the writers' owner thread; the report functions
// it runs must not make or destroy writers.
void WaitForBackgroundWrites();

// Points at which WriteAllBytesAtomic can be made to fail, to show what an interrupted write leaves behind.
enum class WriteFault {
    None,
    AfterPartialWrite,  // half of the data is in the temporary file
    BeforeSync,         // all data written, the temporary file not yet synced
    BeforeRename,       // the temporary file is complete and synced, the target untouched
};

// Makes every following WriteAllBytesAtomic fail at `fault` until it is reset to WriteFault::None. Like the step
// observer below, it first waits for the background writes, so each write runs under the hooks of its submission.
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
// an action makes or end a process abruptly at the N-th step, as a crash or a power cut would. It is called on
// the thread that takes the step, a BackgroundWriter's included.
using FileStepObserver = std::function<void(FileStep step, const std::filesystem::path& path)>;
void SetFileStepObserverForTesting(FileStepObserver observer);

}  // namespace Engine::Files
