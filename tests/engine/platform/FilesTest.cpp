/*
 * Exercises whole-file reads and writes: atomic replacement, keeping a previous version,
 * background writing, read limits, and copying or moving files. Most tests work in their own
 * `TempFolder` and compare both the bytes and the names left in it, so a forgotten temporary file
 * shows up as an extra name. Injected write faults and the step observer are settings outside any
 * single call, so each has to be undone before the next test. The background tests use no files;
 * they submit functions and look at order, threads and reports.
 */
#include "engine/platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

using Testing::TempFolder;

// Every byte value, so that text-mode translation or a stop at NUL would show.
std::string BinaryData(std::size_t size, unsigned seed) {
    std::string data(size, '\0');
    // 31 shares no factor with 256, so any 256 bytes in a row hold each value once. With seed 7
    // the data starts 7, 38, 69 and reaches 255 at i = 8, then wraps to 30. Different seeds below
    // 256 give data that differs at every position.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + seed) % 256);
    return data;
}

// Restores normal writes even when a test fails half-way.
struct WriteFaultScope {
    explicit WriteFaultScope(Files::WriteFault fault) { Files::SetWriteFaultForTesting(fault); }
    ~WriteFaultScope() { Files::SetWriteFaultForTesting(Files::WriteFault::None); }
};

TEST(Files, AtomicWriteCreatesFoldersAndReplacesContent) {
    TempFolder temp;
    std::filesystem::path target = temp / "a" / "b" / "LocalUserData";
    std::string error;

    ASSERT_TRUE(Files::WriteAllBytesAtomic(target, "first version, longer than the second", &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(target), "first version, longer than the second");

    std::string binary = BinaryData(70000, 7);
    ASSERT_TRUE(Files::WriteAllBytesAtomic(target, binary, &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(target), binary);

    // Going from 70000 bytes to none would leave old content behind if the file were overwritten
    // without being cut short. The read must give an empty string, which is not the same as the
    // `nullopt` of a failed read.
    ASSERT_TRUE(Files::WriteAllBytesAtomic(target, "", &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(target), "");
    EXPECT_EQ(temp.Names(target.parent_path()), std::set<std::string>{"LocalUserData"});
}

TEST(Files, InterruptedWriteLeavesOldFileIntactAndNoTemporaryFile) {
    const Files::WriteFault faults[] = {Files::WriteFault::AfterPartialWrite, Files::WriteFault::BeforeSync,
                                        Files::WriteFault::BeforeRename};
    for (Files::WriteFault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        TempFolder temp;
        std::string old = BinaryData(5000, 1);
        ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "LocalUserData", old));

        // Set only after the old file is written, since the fault would make that write fail too.
        // It stays active for both writes below and ends with this pass of the loop.
        WriteFaultScope scope(fault);
        std::string error;
        EXPECT_FALSE(Files::WriteAllBytesAtomic(temp / "LocalUserData", BinaryData(9000, 2), &error));
        EXPECT_NE(error.find("LocalUserData"), std::string::npos) << error;
        // Without an earlier file there is nothing to preserve, so the name must not appear at
        // all; the listing below checks this.
        EXPECT_FALSE(Files::WriteAllBytesAtomic(temp / "Fresh", "new", &error));

        EXPECT_EQ(Files::ReadAllBytes(temp / "LocalUserData"), old);
        EXPECT_EQ(temp.Names(), std::set<std::string>{"LocalUserData"});
    }
}

TEST(Files, FailedWritesReportTheCauseAndLeaveNoTemporaryFile) {
    TempFolder temp;
    std::filesystem::create_directory(temp / "folder");
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "plain", "x"));
    std::string error;

    // A file cannot be renamed over a folder, so this fails at the replacement step and the
    // temporary file has to be cleaned up.
    EXPECT_FALSE(Files::WriteAllBytesAtomic(temp / "folder", "data", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(temp / "folder"));

    error.clear();
    // Here the parent is a regular file, so the folder for the target cannot be made.
    EXPECT_FALSE(Files::WriteAllBytesAtomic(temp / "plain" / "child", "data", &error));
    EXPECT_NE(error.find("plain"), std::string::npos) << error;

    EXPECT_EQ(temp.Names(), (std::set<std::string>{"folder", "plain"}));
    EXPECT_TRUE(temp.Names(temp / "folder").empty());
}

// Replacing a save and keeping the old one as its backup: the old file is renamed, not copied, only after the new
// one is synced, so one replacement syncs twice (the new file and the folder) and a cut at any step leaves the old
// or the new content under one of the two names.
TEST(Files, ReplacingKeepsThePreviousFileByARenameAfterTheNewOneIsSynced) {
    TempFolder temp;
    const auto file = temp / "LocalUserData", backup = temp / "LocalUserData.bak";
    const std::string old = BinaryData(5000, 1), fresh = BinaryData(7000, 2);
    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, old));
    ASSERT_TRUE(Files::WriteAllBytesAtomic(backup, "older backup"));
    std::vector<Files::FileStep> steps;
    // The observer holds a reference to the local `steps`.
    Files::SetFileStepObserverForTesting([&steps](Files::FileStep step, const auto&) { steps.push_back(step); });
    std::string error;
    const bool written = Files::ReplaceKeepingPrevious(file, fresh, backup, &error);
    // Removed before the ASSERT below, which may leave the test early and would otherwise leave an
    // observer pointing at a destroyed vector.
    Files::SetFileStepObserverForTesting({});
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(Files::ReadAllBytes(file), fresh);
    EXPECT_EQ(Files::ReadAllBytes(backup), old);
    using S = Files::FileStep;
    // `Move` gives the old file its backup name and `Replace` puts the temporary file in its
    // place. The single `SyncFolder` after both covers the two renames.
    EXPECT_EQ(steps, (std::vector<S>{S::CreateTemporary, S::WriteTemporary, S::SyncTemporary, S::Move, S::Replace,
                                     S::SyncFolder}));

    // Without a file to keep it is a plain replacement and the backup stays as it is.
    ASSERT_TRUE(Files::ReplaceKeepingPrevious(temp / "Fresh", "new", backup, &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(temp / "Fresh"), "new");
    EXPECT_EQ(Files::ReadAllBytes(backup), old);
}

TEST(Files, AReplacementCutBeforeItsRenamesLeavesBothFilesAsTheyWere) {
    // Even the latest of these faults strikes before the old file is moved to the backup name, so
    // the older backup has to survive as well.
    for (Files::WriteFault fault : {Files::WriteFault::AfterPartialWrite, Files::WriteFault::BeforeSync,
                                    Files::WriteFault::BeforeRename}) {
        TempFolder temp;
        ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "save", "old"));
        ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "save.bak", "backup"));
        WriteFaultScope scope(fault);
        EXPECT_FALSE(Files::ReplaceKeepingPrevious(temp / "save", "new", temp / "save.bak"));
        EXPECT_EQ(Files::ReadAllBytes(temp / "save"), "old");
        EXPECT_EQ(Files::ReadAllBytes(temp / "save.bak"), "backup");
        // The empty braces become a default-constructed iterator, which marks the end. Two entries
        // mean that no temporary file is left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 2);
    }
}

TEST(Files, APreviousFileThatCannotBeKeptCostsAWarningNotTheNewContent) {
    TempFolder temp;
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "save", "old"));
    // Writing `inside` creates `save.bak` as a folder that is not empty, so the old save cannot be
    // renamed to that name.
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "save.bak" / "inside", "a folder in the backup's place"));
    LogCapture log;
    std::string error;
    ASSERT_TRUE(Files::ReplaceKeepingPrevious(temp / "save", "new", temp / "save.bak", &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(temp / "save"), "new");
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot keep the previous version"), 1);

    // A write on another thread hands its warnings back instead of logging them there.
    std::vector<std::string> warnings;
    ASSERT_TRUE(Files::ReplaceKeepingPrevious(temp / "save", "newer", temp / "save.bak", &error, &warnings)) << error;
    EXPECT_EQ(warnings.size(), 1u);
    // Still the one warning from the first call; the second went to `warnings` only.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// A background writer whose first write is held until the test lets it go: writes submitted meanwhile return at
// once, only the latest of them is made, and the reports come on the owner's thread, in order, at its Wait.
TEST(Files, ABackgroundWriterMakesTheLatestWriteOnItsOwnThreadAndReportsOnTheOwners) {
    // `lock` guards the two flags and the lists filled by the writes. `reported` and
    // `reportThreads` need no guard, because the reports run on this thread. All of them are
    // declared before `writer`, so they are destroyed after it.
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, released = false;
    std::vector<std::string> made, reported;
    std::vector<std::thread::id> writerThreads, reportThreads;
    Files::BackgroundWriter writer([&](const Files::WriteReport& report) {
        // Each write puts its own name into the warnings, which lets a report be matched to its
        // write; `at` throws if a report came without one.
        reported.push_back(report.warnings.at(0));
        reportThreads.push_back(std::this_thread::get_id());
    });
    auto write = [&](std::string name) {
        // The name is captured by value because the write runs after `write` has returned.
        return [&, name] {
            std::unique_lock<std::mutex> guard(lock);
            made.push_back(name);
            writerThreads.push_back(std::this_thread::get_id());
            if (name == "first") {
                held = true;
                changed.notify_all();
                // Waiting gives up the lock, so the test can read `held` and set `released`
                // meanwhile. The condition is checked again on every wake-up, so a spurious one
                // does no harm.
                changed.wait(guard, [&] { return released; });
            }
            return Files::WriteReport{{}, {name}};
        };
    };
    // The test must see this write running before it submits more. If it were still pending, a
    // later submission could take its place and "first" would never be made.
    writer.Submit(write("first"));
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return held; });
    }
    // With the first write held, these only replace one another as the pending write, so "second"
    // and "third" are dropped.
    for (const char* name : {"second", "third", "latest"}) writer.Submit(write(name));
    {
        std::lock_guard<std::mutex> guard(lock);
        // Changed under the lock, so the writer cannot miss the notification between checking the
        // flag and going to sleep.
        released = true;
    }
    changed.notify_all();
    writer.Wait();
    // Read without the lock, since `Wait` has returned and no write is left running.
    EXPECT_EQ(made, (std::vector<std::string>{"first", "latest"}));
    EXPECT_EQ(reported, made);
    ASSERT_EQ(writerThreads.size(), 2u);
    EXPECT_NE(writerThreads[0], std::this_thread::get_id());
    // The round brackets build two copies of this thread's id, one for each report.
    EXPECT_EQ(reportThreads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

// Failures come back as the report's error whether the write returns one or throws; waiting for every writer of
// the process reports them too.
TEST(Files, ABackgroundWritersFailuresAreReportedAsErrors) {
    std::vector<std::string> errors;
    Files::BackgroundWriter writer([&errors](const Files::WriteReport& report) { errors.push_back(report.error); });
    writer.Submit([] { return Files::WriteReport{"the disk is full", {}}; });
    // Waiting between submissions matters: a write still pending would be replaced by the next one
    // and its error never reported.
    writer.Wait();
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    writer.Submit([]() -> Files::WriteReport { throw std::runtime_error("cannot create the file"); });
    Files::WaitForBackgroundWrites();
    // A success after two failures shows that the writer still works, and it is reported with an
    // empty error.
    writer.Submit([] { return Files::WriteReport{}; });
    writer.Wait();
    EXPECT_EQ(errors, (std::vector<std::string>{"the disk is full", "cannot create the file", ""}));
}

TEST(Files, ReadOfMissingFileOrFolderGivesNothingAndAMessage) {
    TempFolder temp;
    std::string error;
    EXPECT_EQ(Files::ReadAllBytes(temp / "missing", &error), std::nullopt);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    error.clear();
    // A folder exists but has no bytes to read. Only the presence of a message is checked, not its
    // wording.
    EXPECT_EQ(Files::ReadAllBytes(temp.Path(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

// A FIFO would block a plain read for ever, a device like /dev/zero never ends, and a huge file would be read
// whole before anyone could refuse it: only regular files within the limit are read.
TEST(Files, ReadsOnlyRegularFilesWithinTheLimit) {
    TempFolder temp;
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    // The link is followed, so what counts is the device behind it.
    std::filesystem::create_symlink("/dev/zero", temp / "zero");
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "small", "12345"));
    {
        std::ofstream sparse(temp / "large", std::ios::binary);
        // Seeking to one byte before 3 MiB and writing a single byte gives a file of 3145728 bytes
        // without writing the rest. The enclosing block closes the stream before the file is read.
        sparse.seekp((3u << 20) - 1);
        sparse.put('x');
    }
    const struct {
        const char* name;
        std::size_t limit;
        const char* message;
    } rows[] = {
        {"fifo", Files::DefaultReadLimit, "not a regular file"},
        {"zero", Files::DefaultReadLimit, "not a regular file"},
        {"large", 1u << 20, "larger than 1048576 bytes"},
        {"small", 4, "larger than 4 bytes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_EQ(Files::ReadAllBytes(temp / row.name, &error, row.limit), std::nullopt);
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
    // The limit is inclusive: five bytes pass a limit of 5 and were refused above at 4. The error
    // pointer may be null.
    EXPECT_EQ(Files::ReadAllBytes(temp / "small", nullptr, 5), "12345");
    EXPECT_EQ(Files::ReadAllBytes(temp / "large")->size(), 3u << 20);
}

TEST(Files, BackupCopyAndMovingAsideKeepEveryByte) {
    TempFolder temp;
    std::string data = BinaryData(3000, 5);
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "LocalUserData", data));
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "LocalUserData.bak", "stale backup"));
    std::string error;

    // The copy replaces the stale backup already there.
    ASSERT_TRUE(Files::CopyFile(temp / "LocalUserData", temp / "LocalUserData.bak", &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(temp / "LocalUserData.bak"), data);

    ASSERT_TRUE(Files::MoveFile(temp / "LocalUserData", temp / "LocalUserData.corrupt", &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(temp / "LocalUserData.corrupt"), data);
    EXPECT_EQ(temp.Names(), (std::set<std::string>{"LocalUserData.bak", "LocalUserData.corrupt"}));

    // The source was moved away above, so both the move and the copy fail, and neither may leave a
    // file at the destination.
    EXPECT_FALSE(Files::MoveFile(temp / "LocalUserData", temp / "elsewhere", &error));
    EXPECT_NE(error.find("LocalUserData"), std::string::npos) << error;
    EXPECT_FALSE(Files::CopyFile(temp / "LocalUserData", temp / "elsewhere", &error));
    EXPECT_FALSE(std::filesystem::exists(temp / "elsewhere"));
}

}  // namespace
}  // namespace Engine
