#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/core/Log.h"

namespace Engine::Files {

namespace {

std::atomic<WriteFault> g_writeFault{WriteFault::None};
std::atomic<unsigned> g_temporaryCounter{0};
// Steps are taken on writer threads too, so the observer is read under a lock.
std::mutex g_stepObserverLock;
FileStepObserver g_stepObserver;

void Step(FileStep step, const std::filesystem::path& path) {
    FileStepObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_stepObserverLock);
        observer = g_stepObserver;
    }
    if (observer) observer(step, path);
}

// Every BackgroundWriter alive, for WaitForBackgroundWrites. Never destroyed: writers owned by statics leave
// the list while the process ends, after statics made before them are gone.
std::mutex& WritersLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::vector<BackgroundWriter*>& Writers() {
    static auto* writers = new std::vector<BackgroundWriter*>;
    return *writers;
}

void Warn(std::vector<std::string>* warnings, std::string message) {
    if (warnings)
        warnings->push_back(std::move(message));
    else
        Log::Warning(message);
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

std::string Describe(std::string_view action, const std::filesystem::path& path, int errorNumber) {
    return std::string(action) + " " + Quoted(path) + ": " + std::generic_category().message(errorNumber);
}

// A POSIX file descriptor that is closed when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(int fd) : _fd(fd) {}
    ~FileHandle() {
        if (_fd >= 0) ::close(_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Get() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }
    // Closes now so that a failed close (a late write error on some file systems) can be reported.
    bool Close() {
        int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0;
    }

private:
    int _fd;
};

// Removes the temporary file unless the write got as far as renaming it over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : _path(std::move(path)) {}
    ~TemporaryFile() {
        if (!_committed) ::unlink(_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    void Commit() { _committed = true; }

private:
    std::filesystem::path _path;
    bool _committed = false;
};

// Writes every byte, going on after short writes and interruptions by signals.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Reads to the end, but never more than `limit` bytes: false with `tooLarge` set once the file holds more. The
// `expected` bytes (the file's size when it was opened) go straight into `out`; a file that grew meanwhile is
// read on in chunks.
bool ReadAll(int fd, std::string& out, std::size_t expected, std::size_t limit, bool& tooLarge) {
    out.resize(expected);
    std::size_t have = 0;
    while (have < expected) {
        const ssize_t got = ::read(fd, out.data() + have, expected - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) {  // it shrank
            out.resize(have);
            return true;
        }
        have += static_cast<std::size_t>(got);
    }
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (out.size() + static_cast<size_t>(got) > limit) {
            tooLarge = true;
            return false;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
}

std::string TooLarge(const std::filesystem::path& path, std::size_t limit) {
    return "cannot read " + Quoted(path) + ": the file is larger than " + std::to_string(limit) + " bytes";
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
    std::string name = target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(g_temporaryCounter.fetch_add(1));
    return target.parent_path() / name;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Makes the rename itself durable: without it a crash can leave the folder pointing at the old file.
bool SyncFolder(const std::filesystem::path& folder, std::string* error) {
    Step(FileStep::SyncFolder, folder);
    FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.IsOpen()) return Fail(error, Describe("cannot open folder", folder, errno));
    if (::fsync(handle.Get()) != 0) return Fail(error, Describe("cannot sync folder", folder, errno));
    return true;
}

bool Injected(WriteFault fault) { return g_writeFault.load() == fault; }

std::string SimulatedFailure(std::string_view when, const std::filesystem::path& path) {
    return "simulated failure " + std::string(when) + " while writing " + Quoted(path);
}

// Writes, syncs and closes the temporary file; on success it holds exactly `data`.
bool FillTemporaryFile(const TemporaryFile& temporary, std::string_view data, std::string* error) {
    Step(FileStep::CreateTemporary, temporary.Path());
    FileHandle handle(::open(temporary.Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!handle.IsOpen()) return Fail(error, Describe("cannot create", temporary.Path(), errno));
    if (Injected(WriteFault::AfterPartialWrite)) {
        WriteAll(handle.Get(), data.substr(0, data.size() / 2));
        return Fail(error, SimulatedFailure("after a partial write", temporary.Path()));
    }
    Step(FileStep::WriteTemporary, temporary.Path());
    if (!WriteAll(handle.Get(), data)) return Fail(error, Describe("cannot write", temporary.Path(), errno));
    if (Injected(WriteFault::BeforeSync)) return Fail(error, SimulatedFailure("before sync", temporary.Path()));
    Step(FileStep::SyncTemporary, temporary.Path());
    if (::fsync(handle.Get()) != 0) return Fail(error, Describe("cannot sync", temporary.Path(), errno));
    if (!handle.Close()) return Fail(error, Describe("cannot close", temporary.Path(), errno));
    return true;
}

}  // namespace

std::optional<std::string> ReadAllBytes(const std::filesystem::path& path, std::string* error, std::size_t maxBytes) {
    // Non-blocking so that opening a FIFO cannot wait for a writer; blocking again once it is known to be a file.
    FileHandle handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!handle.IsOpen()) {
        Fail(error, Describe("cannot open", path, errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(handle.Get(), &info) != 0) {
        Fail(error, Describe("cannot read", path, errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(error, "cannot read " + Quoted(path) + ": it is not a regular file");
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        Fail(error, TooLarge(path, maxBytes));
        return std::nullopt;
    }
    ::fcntl(handle.Get(), F_SETFL, ::fcntl(handle.Get(), F_GETFL) & ~O_NONBLOCK);
    std::string content;
    bool tooLarge = false;
    if (!ReadAll(handle.Get(), content, static_cast<std::size_t>(info.st_size), maxBytes, tooLarge)) {
        Fail(error, tooLarge ? TooLarge(path, maxBytes) : Describe("cannot read", path, errno));
        return std::nullopt;
    }
    return content;
}

bool WriteAllBytesAtomic(const std::filesystem::path& path, std::string_view data, std::string* error) {
    return ReplaceKeepingPrevious(path, data, {}, error);
}

bool ReplaceKeepingPrevious(const std::filesystem::path& path, std::string_view data,
                            const std::filesystem::path& previousAs, std::string* error,
                            std::vector<std::string>* warnings) {
    if (!path.has_filename()) return Fail(error, "cannot write " + Quoted(path) + ": the path names no file");
    if (path.has_parent_path() && !CreateDirectories(path.parent_path(), error)) return false;
    TemporaryFile temporary(TemporaryPathFor(path));
    if (!FillTemporaryFile(temporary, data, error)) return false;
    if (Injected(WriteFault::BeforeRename)) return Fail(error, SimulatedFailure("before rename", path));
    // The old file moves aside only once the new one is complete on disk.
    bool keepPrevious = !previousAs.empty() && ::access(path.c_str(), F_OK) == 0;
    std::string moveError;
    if (keepPrevious && !MoveFile(path, previousAs, &moveError)) {
        Warn(warnings, "cannot keep the previous version: " + moveError);  // the new content still goes in
        keepPrevious = false;
    }
    Step(FileStep::Replace, path);
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0) {
        const int cause = errno;
        // Put the old file back, so a failed write leaves what was there.
        if (keepPrevious) ::rename(previousAs.c_str(), path.c_str());
        return Fail(error, Describe("cannot replace", path, cause));
    }
    temporary.Commit();
    // The new content is in place by now; a folder that cannot be synced only weakens durability.
    std::string syncError;
    if (!SyncFolder(FolderOf(path), &syncError)) Warn(warnings, syncError);
    return true;
}

bool CreateDirectories(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (code) return Fail(error, "cannot create folder " + Quoted(path) + ": " + code.message());
    if (!std::filesystem::is_directory(path, code))
        return Fail(error, "cannot create folder " + Quoted(path) + ": a file of that name is in the way");
    return true;
}

bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    Step(FileStep::Move, from);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    int cause = errno;
    return Fail(error, "cannot move " + Quoted(from) + " to " + Quoted(to) + ": " +
                           std::generic_category().message(cause));
}

bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::optional<std::string> content = ReadAllBytes(from, error);
    return content && WriteAllBytesAtomic(to, *content, error);
}

void SetWriteFaultForTesting(WriteFault fault) {
    WaitForBackgroundWrites();
    g_writeFault.store(fault);
}

void SetFileStepObserverForTesting(FileStepObserver observer) {
    WaitForBackgroundWrites();
    std::lock_guard<std::mutex> lock(g_stepObserverLock);
    g_stepObserver = std::move(observer);
}

BackgroundWriter::BackgroundWriter(Report report) : _report(std::move(report)) {
    std::lock_guard<std::mutex> lock(WritersLock());
    Writers().push_back(this);
}

BackgroundWriter::~BackgroundWriter() {
    Wait();
    std::lock_guard<std::mutex> lock(WritersLock());
    std::vector<BackgroundWriter*>& writers = Writers();
    writers.erase(std::remove(writers.begin(), writers.end(), this), writers.end());
}

void BackgroundWriter::Submit(Write write) {
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(_lock);
        _pending = std::move(write);
        start = !_busy;
        _busy = true;
    }
    if (start) StartThread();
    ReportFinished();
}

// A thread that ended its last round of work is joined first, so at most one exists.
void BackgroundWriter::StartThread() {
    if (_thread.joinable()) _thread.join();
    try {
        _thread = std::thread([this] { RunPending(); });
    } catch (const std::system_error&) {
        RunPending();  // no thread to be had: the caller writes
    }
}

// Takes the pending write until none is left; a write submitted meanwhile is taken in the same round.
void BackgroundWriter::RunPending() {
    std::unique_lock<std::mutex> lock(_lock);
    while (_pending) {
        Write write = std::move(*_pending);
        _pending.reset();
        lock.unlock();
        WriteReport report;
        try {
            report = write();
        } catch (const std::exception& e) {
            report.error = e.what();
        } catch (...) {
            report.error = "the write failed with an exception that is not a std::exception";
        }
        lock.lock();
        _finished.push_back(std::move(report));
    }
    _busy = false;
    _idle.notify_all();
}

void BackgroundWriter::Wait() {
    {
        std::unique_lock<std::mutex> lock(_lock);
        _idle.wait(lock, [this] { return !_busy; });
    }
    if (_thread.joinable()) _thread.join();
    ReportFinished();
}

void BackgroundWriter::ReportFinished() {
    std::vector<WriteReport> finished;
    {
        std::lock_guard<std::mutex> lock(_lock);
        finished.swap(_finished);
    }
    if (!_report) return;
    for (const WriteReport& report : finished) _report(report);
}

void WaitForBackgroundWrites() {
    std::lock_guard<std::mutex> lock(WritersLock());
    for (BackgroundWriter* writer : Writers()) writer->Wait();
}

bool LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    Step(FileStep::Link, to);
    if (::link(from.c_str(), to.c_str()) != 0)
        return Fail(error, Describe("cannot link " + Quoted(from) + " as", to, errno));
    return true;
}

}  // namespace Engine::Files
