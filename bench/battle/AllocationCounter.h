#pragma once
// Counts every call of the global operator new in this program, so a benchmark can tell whether a stretch of
// frames touched the heap.
#include <cstdint>

namespace QuellfortBench {

std::uint64_t HeapAllocationCount();

}  // namespace QuellfortBench
