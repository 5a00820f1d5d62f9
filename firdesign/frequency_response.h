#pragma once
#include "firdesign/fir_design.h"

// The magnitude of the designed filter's response at evenly spaced
// frequencies from FSTART to FSTOP: every point kept in the response arrays
// (dB, or absolute values on a linear plot scale), every second point listed
// in the listing file.
void evaluateFrequencyResponse(FirDesign& design);
