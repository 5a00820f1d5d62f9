#pragma once
// The taps of a generator: one windowed tap, and the tap loop, which fills
// the tap array and writes the [t, g(t)] list file record by record as the
// taps are formed.
#include <cstdint>

#include "io/precision.h"
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"

namespace filterdesign::detail {

// t/T = I/M of tap i, stored at the program's width.
long double tapTime(const PulseProgram& program, const PulseDesign& design, std::int32_t i);

// g(i): the pulse at tap i times the Hamming window (and sqrt(T) for the
// square-root pulse), stored at the program's width.
long double windowedTap(const PulseProgram& program, const PulseDesign& design, std::int32_t i);

// Fills g(-halfSpan .. halfSpan) in increasing order, one list file record
// (t/T, g) per tap.
void computeTaps(const PulseProgram& program, const PulseDesign& design, TapArray& g);

}  // namespace filterdesign::detail
