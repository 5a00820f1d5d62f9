#pragma once
// How many threads a run puts on its sweeps.
#include <cstdint>

#include "io/precision.h"

namespace filterdesign::detail {

// Upper bound on a pool's threads, whatever the machine or the setting.
inline constexpr std::int32_t maxPoolThreads = 256;

// FIRDESIGN_THREADS when it is set to a whole number of at least 1 (1 runs
// everything on the calling thread), else the number of CPUs the process
// may run on; at most maxPoolThreads. Reads the environment each call and
// keeps nothing.
std::int32_t availableThreadCount();

}  // namespace filterdesign::detail
