#pragma once
#include "firdesign/fir_design.h"

namespace filterdesign::detail {

// The coefficient storage file on unit 2: the filter length, then all taps
// in order of increasing index.
void writeCoefficientFile(FirDesign& design);

// Offers the (frequency, response) file. Any answer but Y or y is the plain
// stop; otherwise a name that does not exist yet is asked for, the file is
// written on unit 15 and the program ends normally. Does not return.
[[noreturn]] void writeResponseFile(FirDesign& design);

}  // namespace filterdesign::detail
