#pragma once
// From the filled DesignSpec to the half impulse response H. The design runs
// first; then the console shows what it went through: "STARTING REMEZ
// ITERATIONS", one "DEVIATION =" line per iteration, " CALCULATING IMPULSE
// RESPONSE", with the failure-to-converge notice in the listing file where
// the deviation stopped growing. A design the engine cannot carry through
// ends with its console message (the capacity check with its two lines) and
// the plain stop.
#include <cstdint>

#include "firdesign/fir_design.h"
#include "parallel/worker_pool.h"

namespace filterdesign::detail {

// The exchange's error sweeps go on the pool's threads.
void computeDesign(FirDesign& design, WorkerPool& pool);

// The failure-to-converge block, with the number of the iteration whose
// deviation failed to grow.
void reportNonConvergence(std::int32_t noticeUnit, std::int32_t iterationCount);

}  // namespace filterdesign::detail
