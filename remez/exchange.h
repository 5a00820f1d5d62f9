#pragma once
// The Remez exchange: finds the cosineCount + 1 grid points at which the
// weighted error of the best cosine polynomial has equal magnitude and
// alternating sign, then leaves the polynomial's cosine series in the
// problem. It writes nothing: the program writes its console lines and its
// failure-to-converge notice from the trace.
#include <cstdint>

#include "io/precision.h"
#include "parallel/sweep_pool.h"
#include "remez/engine_outcome.h"
#include "remez/grid_problem.h"

namespace filterdesign::detail {

inline constexpr std::int32_t iterationLimit = 25;  // the programs' limit
inline constexpr std::int32_t maxIterationLimit = 1000;

// How the iteration ended when it left a polynomial: no extremal point
// moved, the deviation stopped growing (the program's failure-to-converge
// notice), or the limit was reached. Interrupted: a fault or a zero weight
// ended it first.
enum class ExchangeEnd { Interrupted, Converged, DeviationStalled, IterationLimit };

// What the iteration leaves beside the problem: its end and the signed
// deviation of every iteration that formed one, as each "DEVIATION =" line
// shows it.
struct ExchangeTrace {
  ExchangeEnd end = ExchangeEnd::Interrupted;
  std::int32_t deviationCount = 0;
  double deviations[maxIterationLimit + 1] = {};  // [1..deviationCount]
};

// Runs at most `limit` iterations (1 to maxIterationLimit) in a masked
// region (remez/fault_flags.h; the caller's environment is restored on
// return). Ends converged, when the deviation stops growing or after `limit`
// iterations, each time with recoverCoefficients. An extremal point of
// weight 0 ends it as ZeroWeight before that iteration's deviation is
// formed; a fault as BrokeDownInRounding, with the deviations recorded up
// to the fault (an iteration's deviation only when it was formed cleanly).
// The weighted errors of a large grid are computed on the pool's threads
// ahead of each search; the result, and the point where a fault ends the
// design, are those of the search computing each error itself as it walks.
EngineOutcome runExchange(GridProblem& problem, std::int32_t limit, ExchangeTrace& trace, SweepPool& pool);

}  // namespace filterdesign::detail
