/*
 * Runs one generator from questions to response file, each step reading what the earlier ones left
 * in the shared design and taps.
 */
#include "pulse/pulse_generator.h"

#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "pulse/pulse_design.h"
#include "pulse/pulse_dialogue.h"
#include "pulse/pulse_response.h"
#include "pulse/pulse_taps.h"
#include "pulse/subfilter_file.h"

namespace filterdesign::detail {

namespace {
PulseDesign design;
TapArray taps;
}  // namespace

void runPulseGenerator(const PulseProgram& program) {
  runPulseDialogue(program, design);
  computeTaps(program, design, taps);
  writeSubfilterFile(program, design, taps);
  // Created after the serial steps; its destructor joins any started threads on return.
  WorkerPool pool(availableThreadCount());
  writePulseResponse(program, design, taps, pool);
}

}  // namespace filterdesign::detail
