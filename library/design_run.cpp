/*
 * Runs set-up, exchange and tap recovery in turn on the caller's storage, each stage working from
 * the `problem` the one before left, and stops at the first outcome other than Completed.
 */
#include "library/design_run.h"

#include "firdesign/impulse_response.h"
#include "remez/fault_flags.h"
#include "remez/problem_setup.h"

namespace filterdesign::detail {

void runDesign(const DesignSpec& request, const PointFunctions& functions, std::int32_t limit, GridProblem& problem,
               ProblemShape& shape, float* H, DesignRun& run, SweepPool& pool) {
  MaskedRegion masked;
  run = DesignRun{};
  run.outcome = setUpProblem(request, functions, problem, shape);
  if (run.outcome != EngineOutcome::Completed) return;
  run.exchangeStarted = true;
  run.outcome = runExchange(problem, limit, run.exchange, pool);
  if (run.outcome != EngineOutcome::Completed) return;
  run.impulseResponseStarted = true;
  recoverImpulseResponse(problem, shape, H);
  // The recovery hands back no outcome here, so the fault flags are what turns its breakdown into
  // one.
  if (faultRaised()) run.outcome = EngineOutcome::BrokeDownInRounding;
}

}  // namespace filterdesign::detail
