#pragma once
// The design path that the library's designFilter and the firdesign program
// share: the set-up, the exchange with its coefficient recovery, and the
// first half of the taps, computed with every floating-point exception
// masked and the flags tested after each step (see remez/fault_flags.h).
// It writes nothing and owns no state; the program writes its console lines
// and its listing notice afterwards, from what the run records.
#include <cstdint>

#include "io/precision.h"
#include "parallel/sweep_pool.h"
#include "remez/design_spec.h"
#include "remez/engine_outcome.h"
#include "remez/exchange.h"
#include "remez/grid_problem.h"
#include "remez/response_functions.h"

namespace filterdesign::detail {

// How far a design went and how it ended.
struct DesignRun {
  EngineOutcome outcome = EngineOutcome::Completed;
  // The set-up was completed and the exchange started (the program's
  // "STARTING REMEZ ITERATIONS").
  bool exchangeStarted = false;
  // The exchange and the coefficient recovery were completed and the taps
  // were being formed (the program's " CALCULATING IMPULSE RESPONSE").
  bool impulseResponseStarted = false;
  ExchangeTrace exchange;  // the deviations, and whether they stalled
};

// Designs `request`, as the dialogue leaves it (EDGE normalized, the band
// width summed, gridDensity above 0), taking each grid point's desired value
// and weight from `functions`, with at most `limit` exchange
// iterations (1 to maxIterationLimit). problem.twoPi must be set. Fills
// `problem`, `shape`, H(1) to H(halfCount) and `run`. The caller's
// floating-point environment is left as it was found. The exchange's error
// sweeps go on the pool's threads.
void runDesign(const DesignSpec& request, const PointFunctions& functions, std::int32_t limit, GridProblem& problem,
               ProblemShape& shape, float* H, DesignRun& run, SweepPool& pool);

}  // namespace filterdesign::detail
