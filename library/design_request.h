#pragma once
// A caller's answers turned into the DesignSpec the dialogue would leave, by
// the dialogue's own roundings and checks.
#include "library/filter_design.h"
#include "remez/design_spec.h"

namespace filterdesign::detail {

// Fills `answers` as the dialogue does: the desired values and weights rounded
// to 32 bits (Hilbert magnitudes negated), each edge divided by the
// sampling frequency into a 64-bit fraction, the band widths summed, a grid
// density of 0 or less made 16. False, with `message` set, for an answer the
// dialogue refuses or asks for again (its text without the leading
// " ERROR -- "), for a product gridDensity x cosineCount beyond the grid's
// capacity (the program's two capacity lines in one), and for what no
// dialogue answer can be: a value that is no finite 32-bit real, an
// iteration limit outside 1 to maxIterationLimit. The order of the edges is
// not checked. Must run with the exceptions masked: a rounding may overflow.
bool acceptDesignRequest(const filterdesign::DesignRequest& request, DesignSpec& answers,
                         char (&message)[sizeof(filterdesign::DesignResult::message)]);

}  // namespace filterdesign::detail
