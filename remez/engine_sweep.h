#pragma once
// The engine's sweeps. A sweep that gets no thread but the calling one runs
// its body there directly when the calling thread already computes as a
// block would: the saving and restoring of the environment around it would
// change nothing.
#include <cstdint>

#include "parallel/sweep_pool.h"

namespace filterdesign::detail {

// Whether the calling thread's environment is the one a sweep's block runs
// under (worker_environment.h: its own rounding, every exception masked,
// the 64-bit significand), as it is in the engine's masked region, with no
// fault flag raised.
bool blocksRunAsCalled();

// pool.sweep(first, last, itemCost, body), or body(first, last) itself
// where the sweep is too small for a second thread (below two threads'
// minimumWorkPerThread, and the pool puts only the calling thread on it)
// and blocksRunAsCalled(): a larger one stays the pool's, which may let
// threads that come free join it. The body must leave no fault flag raised
// when it returns (each of the engine's bodies takes the flags of what it
// forms, takeFaultFlags), so that the flags end as a sweep's restore leaves
// them.
template <class Body>
void engineSweep(SweepPool& pool, std::int32_t first, std::int32_t last, std::int64_t itemCost, Body& body) {
  const std::int32_t items = last - first + 1;
  if (items >= 1 && sweepThreads(items, itemCost, 2, minimumWorkPerThread) == 1 &&
      pool.threadsFor(items, itemCost) == 1 && blocksRunAsCalled()) {
    body(first, last);
  } else {
    pool.sweep(first, last, itemCost, body);
  }
}

}  // namespace filterdesign::detail
