#pragma once
// The process heap set up for a program that builds large meshes and trees at start and keeps them: big blocks
// come from the heap rather than mappings of their own, freed memory stays for the next block, and the heap is
// grown once, up front, to `bytes` and asked to be backed by the kernel's 2 MB pages. A page fault then brings
// in 2 MB instead of 4 KB: a few dozen faults instead of thousands at start-up, fewer TLB misses in every frame,
// and a cheaper teardown at exit. Memory that is never touched stays unbacked, so the reserve costs only
// address space. The large page the heap's top starts in (it holds the first blocks) stays in small pages, filled
// by a block that is never touched. Where the system is short of free 2 MB blocks, its defrag setting may have a
// fault wait for memory to be compacted, or fall back to small pages. Call it first thing in main, before any
// thread starts.
#include <cstddef>

namespace Engine::Heap {

struct Reserve {
    const char* begin = nullptr;  // the part of the heap marked for large pages, aligned to them
    const char* end = nullptr;
};

// Returns the marked range (empty when the system has no large pages or the heap could not grow).
Reserve PrepareForLargeBlocks(std::size_t bytes);

// Marks the heap the calling thread allocates from for large pages too, for a worker that builds large blocks,
// and grows it to `bytes` at once: the C library gives such a thread an arena of its own, in heaps of 64 MB of
// address space aligned to their size, opened for use only as far as they have grown, and a large page needs
// its whole 2 MB open. Nothing happens on the main heap (the reserve is marked already) or where the system
// has no large pages. Blocks come from the arena only below the mapping threshold PrepareForLargeBlocks sets,
// so the program calls that first. Returns whether a heap was marked.
bool PreferLargePagesOnThisThread(std::size_t bytes);

}  // namespace Engine::Heap
