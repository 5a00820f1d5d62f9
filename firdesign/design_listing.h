#pragma once
#include "firdesign/fir_design.h"

// The design section of the listing file: banner, parameters, impulse
// response, band table, extremal frequencies and the closing row. Converts
// EDGE back to Hz and overwrites grid(1..cosineCount+1) with the extremal
// frequencies in Hz.
void writeDesignListing(FirDesign& design);
