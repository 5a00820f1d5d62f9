#pragma once
#include "firdesign/fir_design.h"
#include "parallel/worker_pool.h"

namespace filterdesign::detail {

// The magnitude of the designed filter's response at evenly spaced
// frequencies from FSTART to FSTOP: every point kept in the response arrays
// (dB, or absolute values on a linear plot scale), every second point listed
// in the listing file. The points are computed on the pool's threads and
// listed in order; a point whose computation faults is computed again in
// order, so the run ends at it exactly as a single pass would.
void evaluateFrequencyResponse(FirDesign& design, WorkerPool& pool);

}  // namespace filterdesign::detail
