#pragma once
// The Remez exchange: finds the cosineCount + 1 grid points at which the
// weighted error of the best cosine polynomial has equal magnitude and
// alternating sign, then leaves the polynomial's cosine series in the
// problem.
#include <cstdint>

#include "parallel/worker_pool.h"
#include "remez/engine_outcome.h"
#include "remez/grid_problem.h"

inline constexpr std::int32_t iterationLimit = 25;

// Writes one "DEVIATION =" console record per iteration. Ends converged, when
// the deviation stops growing (the failure notice goes to noticeUnit) or
// after iterationLimit iterations, each time with recoverCoefficients; only
// an extremal point of weight 0 ends it without a design. The weighted errors
// of a large grid are computed on the pool's threads ahead of each search;
// the result, and the point where a fault ends the run, are those of the
// search computing each error itself as it walks.
EngineOutcome runExchange(GridProblem& problem, std::int32_t noticeUnit, WorkerPool& pool);

// The failure-to-converge block, with the number of the iteration whose
// deviation failed to grow.
void reportNonConvergence(std::int32_t noticeUnit, std::int32_t iterationCount);
