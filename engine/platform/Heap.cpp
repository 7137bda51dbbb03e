#include "engine/platform/Heap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

extern char end;  // the end of the program's data: the main heap lies between it and the program break

namespace Engine::Heap {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kThreadHeap = std::uintptr_t{64} << 20;  // the C library's heap size for 64-bit arenas

// Marks the range; a part of it that is not mapped is passed over (ENOMEM), the rest still marked.
bool Advise(std::uintptr_t begin, std::uintptr_t size) {
    return madvise(reinterpret_cast<void*>(begin), size, MADV_HUGEPAGE) == 0 || errno == ENOMEM;
}

// Fills the rest of the large page a heap's top starts in with a block that is never touched (nor freed): that
// page also holds the heap's first blocks or bookkeeping and so stays in small pages, while every block cut
// after the filler lies in large ones. Returns the filler, or null when the top starts on a large page's edge.
void* FillFirstLargePage(std::uintptr_t top) {
    const std::uintptr_t next = (top + kLargePage - 1) & ~(kLargePage - 1);
    const std::size_t header = 2 * sizeof(std::size_t);
    return next - top > header ? std::malloc(next - top - header) : nullptr;
}

// The fillers, held for the life of the process and never touched (volatile: a block nobody reads would be
// optimised away). One for the main heap and one per worker arena, of which there are a few.
void* volatile g_fillers[16] = {};
std::atomic<int> g_fillerCount{0};

void KeepFiller(void* filler) {
    const int slot = g_fillerCount.fetch_add(1);
    if (slot < 16)
        g_fillers[slot] = filler;
    else
        std::free(filler);  // more arenas than expected: their first large page stays in small pages
}

}  // namespace

Reserve PrepareForLargeBlocks(std::size_t bytes) {
    // Blocks below the mapping threshold come from the heap; the heap is given back to the system only when
    // more than the trim threshold lies free at its top, which the reserve alone never is.
    const std::size_t keep = bytes * 2 + (std::size_t{64} << 20);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::size_t{64} << 20));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(keep));
    // One block of the whole size grows the heap's top to it; freed, it is the top the next blocks are cut from.
    void* block = std::malloc(bytes);
    if (!block) return {};
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (first + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (first + bytes) & ~(kLargePage - 1);
    std::free(block);
    if (end <= begin + kLargePage) return {};
    KeepFiller(FillFirstLargePage(first));
    if (!Advise(begin, end - begin)) return {};
    return {reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(end)};
}

bool PreferLargePagesOnThisThread(std::size_t bytes) {
    void* block = std::malloc(std::min(bytes, kThreadHeap / 2));
    if (!block) return false;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);  // back into the arena's top, which stays open: it is far below the trim threshold
    const bool onMainHeap = at > reinterpret_cast<std::uintptr_t>(&end) &&
                            at < reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (onMainHeap) return false;
    // The arena's heap is mapped whole (its unused part without access), so the advice covers what it grows into.
    if (!Advise(at & ~(kThreadHeap - 1), kThreadHeap)) return false;
    KeepFiller(FillFirstLargePage(at));
    return true;
}

}  // namespace Engine::Heap
