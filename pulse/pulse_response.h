#pragma once
// The response of the windowed filter in dB relative to 0 Hz, from 0 Hz to
// half the filter's sample rate M * FS, one record per point.
#include "parallel/worker_pool.h"
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"

namespace filterdesign::detail {

// The sums are formed on the pool's threads and the records written in
// order; a point whose sum faults is summed again in order, so that the run
// ends at it as a single pass would.
void writePulseResponse(const PulseProgram& program, const PulseDesign& design, const TapArray& g, WorkerPool& pool);

}  // namespace filterdesign::detail
