#pragma once
// One windowed tap of a generator.
#include <cstdint>

#include "io/precision.h"
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"

// t/T = I/M of tap i, stored at the program's width.
long double tapTime(const PulseProgram& program, const PulseDesign& design, std::int32_t i);

// g(i): the pulse at tap i times the Hamming window (and sqrt(T) for the
// square-root pulse), stored at the program's width.
long double windowedTap(const PulseProgram& program, const PulseDesign& design, std::int32_t i);
