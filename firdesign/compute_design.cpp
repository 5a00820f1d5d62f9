#include "firdesign/compute_design.h"

#include "firdesign/design_filter.h"
#include "firdesign/impulse_response.h"
#include "io/fault_guard.h"
#include "io/format.h"
#include "io/units.h"
#include "remez/exchange.h"
#include "remez/problem_setup.h"

EngineOutcome designFilter(FirDesign& design, WorkerPool& pool) {
  EngineOutcome outcome = EngineOutcome::Completed;
  // The body keeps no object that needs destroying: a fault leaves it at
  // once.
  auto body = [&design, &pool, &outcome]() {
    outcome = setUpProblem(design.request, design.problem, design.shape, design.hooks);
    if (outcome != EngineOutcome::Completed) return;
    writeFormatted(consoleUnitNumber, "(//' STARTING REMEZ ITERATIONS')");
    outcome = runExchange(design.problem, listingUnit, pool);
    if (outcome != EngineOutcome::Completed) return;
    writeFormatted(consoleUnitNumber, "(/A)", {" CALCULATING IMPULSE RESPONSE"});
    recoverImpulseResponse(design.problem, design.shape, design.H);
  };
  if (!runGuarded(body)) return EngineOutcome::BrokeDownInRounding;
  return outcome;
}

void computeDesign(FirDesign& design, WorkerPool& pool) {
  const EngineOutcome outcome = designFilter(design, pool);
  if (outcome == EngineOutcome::Completed) return;
  writeListDirected(consoleUnitNumber, {engineOutcomeMessage(outcome)});
  stopProgram();
}
