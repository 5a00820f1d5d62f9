#pragma once
// The first half of the filter's taps from the engine's cosine series: each
// symmetry case undoes its factor (none, cos(pi f), sin(2 pi f), sin(pi f))
// by the product-to-sum rules.
#include <cstdint>

#include "remez/grid_problem.h"

namespace filterdesign::detail {

// Number of entries of H: cosineCount, or cosineCount + 1 for an
// antisymmetric filter of odd length (its centre tap, 0).
std::int32_t halfCount(const GridProblem& problem, const ProblemShape& shape);

// All filterLength taps in the coefficient file's order into taps[0..]:
// H(1) to H(cosineCount), the centre 0 of an odd antisymmetric filter, then
// the first half mirrored (negated when antisymmetric; an odd symmetric
// filter's centre tap, its last H, is not repeated). Returns the count.
std::int32_t mirroredTaps(const GridProblem& problem, const ProblemShape& shape, const float* H, float* taps);

// Fills H(1) to H(halfCount). Reads cosineCoefficients(1) to
// cosineCoefficients(cosineCount + 2); the engine zeroes the two past the
// last for short series.
void recoverImpulseResponse(const GridProblem& problem, const ProblemShape& shape, float* H);

}  // namespace filterdesign::detail
