#pragma once
// The taps sorted into the M polyphase subfilters, as text lines that
// assign each coefficient g[i][j].
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"

namespace filterdesign::detail {

void writeSubfilterFile(const PulseProgram& program, const PulseDesign& design, const TapArray& g);

}  // namespace filterdesign::detail
