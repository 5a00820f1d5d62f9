/*
 * Runs the design in one engine call and only afterwards turns the record in design.run into
 * console lines, so none of this text appears while the engine works. The capacity outcome is
 * dealt with first, then the exchange's deviations, the impulse response line and last the
 * remaining outcomes; each one other than Completed goes to stopProgram.
 */
#include "firdesign/compute_design.h"

#include "io/format.h"
#include "io/units.h"
#include "remez/exchange.h"

namespace filterdesign::detail {

void reportNonConvergence(std::int32_t noticeUnit, std::int32_t iterationCount) {
  writeFormatted(noticeUnit,
                 "(' ************ FAILURE TO CONVERGE **********'/"
                 "' PROBABLE CAUSE IS MACHINE ROUNDING ERROR'/"
                 "' NUMBER OF ITERATIONS =',I4/"
                 "' IF THE NUMBER OF ITERATIONS EXCEEDS 3,'/"
                 "' THE DESIGN MAY BE CORRECT. CHECK FREQUENCY RESPONSE.')",
                 {iterationCount});
}

void computeDesign(FirDesign& design, WorkerPool& pool) {
  DesignRun& run = design.run;
  runDesign(design.request, dialoguePointFunctions(design), iterationLimit, design.problem, design.shape, design.H, run,
            pool);
  if (run.outcome == EngineOutcome::GridCapacityExceeded) {
    writeListDirected(consoleUnitNumber, {" FILTER LENGTH*GRID DENSITY too large."});
    writeListDirected(consoleUnitNumber, {" Array dimensions exceeded."});
    stopProgram();
  }
  if (run.exchangeStarted) {
    writeFormatted(consoleUnitNumber, "(//' STARTING REMEZ ITERATIONS')");
    const ExchangeTrace& trace = run.exchange;
    // Entries count from 1, so deviations[0] is not printed, and a count of 0 writes no line.
    for (std::int32_t k = 1; k <= trace.deviationCount; ++k) {
      writeFormatted(consoleUnitNumber, "(1X,'DEVIATION = ',E20.8)", {trace.deviations[k]});
    }
    // The notice stands in the listing also when the design breaks down
    // after it.
    if (trace.end == ExchangeEnd::DeviationStalled) reportNonConvergence(listingUnit, trace.deviationCount);
  }
  // The started flags are tested apart from the outcome, so a run that broke down still shows how
  // far it came before its message.
  if (run.impulseResponseStarted) writeFormatted(consoleUnitNumber, "(/A)", {" CALCULATING IMPULSE RESPONSE"});
  if (run.outcome == EngineOutcome::Completed) return;
  writeListDirected(consoleUnitNumber, {engineOutcomeMessage(run.outcome)});
  stopProgram();
}

}  // namespace filterdesign::detail
