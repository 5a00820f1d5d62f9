#pragma once
// The response of the windowed filter in dB relative to 0 Hz, from 0 Hz to
// half the filter's sample rate M * FS, one record per point.
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"

void writePulseResponse(const PulseProgram& program, const PulseDesign& design, const TapArray& g);
