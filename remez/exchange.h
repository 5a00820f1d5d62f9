#pragma once
// The Remez exchange: finds the cosineCount + 1 grid points at which the
// weighted error of the best cosine polynomial has equal magnitude and
// alternating sign, then leaves the polynomial's cosine series in the
// problem.
#include <cstdint>

#include "remez/engine_outcome.h"
#include "remez/grid_problem.h"

inline constexpr std::int32_t iterationLimit = 25;

// Writes one "DEVIATION =" console record per iteration. Ends converged, when
// the deviation stops growing (the failure notice goes to noticeUnit) or
// after iterationLimit iterations, each time with recoverCoefficients; only
// an extremal point of weight 0 ends it without a design.
EngineOutcome runExchange(GridProblem& problem, std::int32_t noticeUnit);

// The failure-to-converge block, with the number of the iteration whose
// deviation failed to grow.
void reportNonConvergence(std::int32_t noticeUnit, std::int32_t iterationCount);
