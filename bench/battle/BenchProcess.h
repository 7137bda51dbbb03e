#pragma once
// What every battle benchmark does once per program before its first battle: a data folder of its own in the
// temporary folder (a battle may save progress; the player's save stays untouched) and the game's settings.
#include <cstddef>

namespace QuellfortBench {

void PrepareProcess();

// The memory this process holds now (resident set), in megabytes.
double ResidentMegabytes();

}  // namespace QuellfortBench
