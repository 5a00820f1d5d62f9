#pragma once
#include "firdesign/fir_design.h"

namespace filterdesign::detail {

// The design section of the listing file: banner, parameters, impulse
// response, band table, extremal frequencies and the closing row.
//
// Converts in place, and later steps rely on it: request.EDGE goes back from
// fractions of the sampling frequency to Hz (the response table and the
// files read it so), and problem.grid(1..cosineCount+1) is overwritten with
// the extremal frequencies in Hz, after which the grid is no longer usable.
void writeDesignListing(FirDesign& design);

}  // namespace filterdesign::detail
