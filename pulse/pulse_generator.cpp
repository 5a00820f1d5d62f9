#include "pulse/pulse_generator.h"

#include "pulse/pulse_design.h"
#include "pulse/pulse_dialogue.h"
#include "pulse/pulse_response.h"
#include "pulse/pulse_taps.h"
#include "pulse/subfilter_file.h"

namespace {
PulseDesign design;
TapArray taps;
}  // namespace

void runPulseGenerator(const PulseProgram& program) {
  runPulseDialogue(program, design);
  computeTaps(program, design, taps);
  writeSubfilterFile(program, design, taps);
  writePulseResponse(program, design, taps);
}
