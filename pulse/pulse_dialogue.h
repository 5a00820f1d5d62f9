#pragma once
// The question-and-answer dialogue of a generator: the three file names
// (each file opened at once), FS, then M, L and ALPHA until they are usable.
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"

namespace filterdesign::detail {

// Fills `design` with accepted answers, T and the span.
void runPulseDialogue(const PulseProgram& program, PulseDesign& design);

}  // namespace filterdesign::detail
