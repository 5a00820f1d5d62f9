#pragma once
// The tap loop, which fills the tap array and writes the [t, g(t)] list file
// record by record as the taps are formed.
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"

// Fills g(-halfSpan .. halfSpan) in increasing order, one list file record
// (t/T, g) per tap.
void computeTaps(const PulseProgram& program, const PulseDesign& design, TapArray& g);
