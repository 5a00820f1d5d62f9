#pragma once
// The first half of the filter's taps from the engine's cosine series: each
// symmetry case undoes its factor (none, cos(pi f), sin(2 pi f), sin(pi f))
// by the product-to-sum rules.
#include <cstdint>

#include "remez/grid_problem.h"

// Number of entries of H: cosineCount, or cosineCount + 1 for an
// antisymmetric filter of odd length (its centre tap, 0).
std::int32_t halfCount(const GridProblem& problem, const ProblemShape& shape);

// Fills H(1) to H(halfCount). Reads cosineCoefficients(1) to
// cosineCoefficients(cosineCount + 2); the engine zeroes the two past the
// last for short series.
void recoverImpulseResponse(const GridProblem& problem, const ProblemShape& shape, float* H);
