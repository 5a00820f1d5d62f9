#pragma once
// One run of a generator: dialogue, taps with the list file, subfilter
// file, response file.
#include "pulse/pulse_program.h"

namespace filterdesign::detail {

void runPulseGenerator(const PulseProgram& program);

}  // namespace filterdesign::detail
