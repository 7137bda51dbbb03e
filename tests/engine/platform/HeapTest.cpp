#include "engine/platform/Heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace Engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator serves malloc: there is no C library heap to set up
#else
constexpr bool kOwnAllocator = false;
#endif

bool LargePagesOffered() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(file, modes);
    return modes.find("[never]") == std::string::npos && !modes.empty();
}

// What the kernel says of the mapping that holds `address`: whether large pages may back it.
bool MayUseLargePages(const void* address) {
    std::ifstream maps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find("THPeligible:") == 0) {
            if (inside) return line.find('1') != std::string::npos;
        } else if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
        }
    }
    return false;
}

bool Within(const void* block, const Heap::Reserve& reserve) {
    const char* at = static_cast<const char*>(block);
    return reserve.begin <= at && at < reserve.end;
}

TEST(Heap, BlocksAfterTheReserveLieInItsLargePagesAndStayThereWhenFreed) {
    if (kOwnAllocator || !LargePagesOffered()) GTEST_SKIP() << "no C library heap or no large pages here";
    const Heap::Reserve reserve = Heap::PrepareForLargeBlocks(std::size_t{24} << 20);
    ASSERT_NE(reserve.begin, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reserve.begin) % (std::uintptr_t{2} << 20), 0u);
    EXPECT_GE(reserve.end - reserve.begin, std::ptrdiff_t{20} << 20);
    // A mesh-sized block and a small one, then the large one again after it was given back.
    void* mesh = std::malloc(std::size_t{3} << 20);
    void* small = std::malloc(64);
    EXPECT_TRUE(Within(mesh, reserve));
    EXPECT_TRUE(MayUseLargePages(mesh));
    std::free(mesh);
    void* again = std::malloc(std::size_t{6} << 20);
    EXPECT_TRUE(Within(again, reserve));
    std::free(again);
    std::free(small);
}

TEST(Heap, AWorkersBlocksLieInLargePagesOnceItAsks) {
    if (kOwnAllocator || !LargePagesOffered()) GTEST_SKIP() << "no C library heap or no large pages here";
    ASSERT_NE(Heap::PrepareForLargeBlocks(std::size_t{24} << 20).begin, nullptr);  // as the program starts
    bool marked = false, eligible = false;
    std::thread worker([&] {
        marked = Heap::PreferLargePagesOnThisThread(std::size_t{8} << 20);
        void* nodes = std::malloc(std::size_t{4} << 20);
        eligible = MayUseLargePages(nodes);
        std::free(nodes);
    });
    worker.join();
    EXPECT_TRUE(marked);
    EXPECT_TRUE(eligible);
}

}  // namespace
}  // namespace Engine
