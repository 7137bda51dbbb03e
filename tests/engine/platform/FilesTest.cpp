#include "engine/platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

using Testing::TempFolder;

// Every byte value, so that text-mode translation or a stop at NUL would show.
std::string BinaryData(std::size_t size, unsigned seed) {
    std::string data(size, '\0');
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

        WriteFaultScope scope(fault);
        std::string error;
        EXPECT_FALSE(Files::WriteAllBytesAtomic(temp / "LocalUserData", BinaryData(9000, 2), &error));
        EXPECT_NE(error.find("LocalUserData"), std::string::npos) << error;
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

    EXPECT_FALSE(Files::WriteAllBytesAtomic(temp / "folder", "data", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(temp / "folder"));

    error.clear();
    EXPECT_FALSE(Files::WriteAllBytesAtomic(temp / "plain" / "child", "data", &error));
    EXPECT_NE(error.find("plain"), std::string::npos) << error;

    EXPECT_EQ(temp.Names(), (std::set<std::string>{"folder", "plain"}));
    EXPECT_TRUE(temp.Names(temp / "folder").empty());
}

TEST(Files, ReadOfMissingFileOrFolderGivesNothingAndAMessage) {
    TempFolder temp;
    std::string error;
    EXPECT_EQ(Files::ReadAllBytes(temp / "missing", &error), std::nullopt);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(Files::ReadAllBytes(temp.Path(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

// A FIFO would block a plain read for ever, a device like /dev/zero never ends, and a huge file would be read
// whole before anyone could refuse it: only regular files within the limit are read.
TEST(Files, ReadsOnlyRegularFilesWithinTheLimit) {
    TempFolder temp;
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", temp / "zero");
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "small", "12345"));
    {
        std::ofstream sparse(temp / "large", std::ios::binary);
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
    EXPECT_EQ(Files::ReadAllBytes(temp / "small", nullptr, 5), "12345");
    EXPECT_EQ(Files::ReadAllBytes(temp / "large")->size(), 3u << 20);
}

TEST(Files, BackupCopyAndMovingAsideKeepEveryByte) {
    TempFolder temp;
    std::string data = BinaryData(3000, 5);
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "LocalUserData", data));
    ASSERT_TRUE(Files::WriteAllBytesAtomic(temp / "LocalUserData.bak", "stale backup"));
    std::string error;

    ASSERT_TRUE(Files::CopyFile(temp / "LocalUserData", temp / "LocalUserData.bak", &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(temp / "LocalUserData.bak"), data);

    ASSERT_TRUE(Files::MoveFile(temp / "LocalUserData", temp / "LocalUserData.corrupt", &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(temp / "LocalUserData.corrupt"), data);
    EXPECT_EQ(temp.Names(), (std::set<std::string>{"LocalUserData.bak", "LocalUserData.corrupt"}));

    EXPECT_FALSE(Files::MoveFile(temp / "LocalUserData", temp / "elsewhere", &error));
    EXPECT_NE(error.find("LocalUserData"), std::string::npos) << error;
    EXPECT_FALSE(Files::CopyFile(temp / "LocalUserData", temp / "elsewhere", &error));
    EXPECT_FALSE(std::filesystem::exists(temp / "elsewhere"));
}

}  // namespace
}  // namespace Engine
