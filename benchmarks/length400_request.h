#pragma once
// The largest design the benchmarks time: 400 taps, grid density 8, a
// lowpass at 8000 Hz with the passband 0 to 1000 Hz and the stopband 1100 to
// 4000 Hz weighted 10, set up as the dialogue leaves these answers.
#include "firdesign/fir_design.h"

// Clears `design` and fills its request and pi as the dialogue and the
// program's start would.
void prepareLength400Design(filterdesign::detail::FirDesign& design);
