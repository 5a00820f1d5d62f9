/*
 * Maps the way a run ended to its console line, or to nullptr where there is no single line to
 * print.
 */
#include "remez/engine_outcome.h"

namespace filterdesign::detail {

const char* engineOutcomeMessage(EngineOutcome outcome) {
  switch (outcome) {
    case EngineOutcome::Completed:
    // Success and one failure share nullptr, so a null text does not prove that a design exists;
    // the outcome itself must be compared.
    case EngineOutcome::GridCapacityExceeded: return nullptr;
    case EngineOutcome::TooFewGridPoints: return " ERROR -- THE BANDS GIVE TOO FEW GRID POINTS FOR THIS FILTER LENGTH";
    case EngineOutcome::GridSpacingBelowPrecision:
      return " ERROR -- GRID SPACING BELOW THE PRECISION OF THE BAND EDGES";
    case EngineOutcome::SymmetryFactorZero:
      return " ERROR -- A BAND CONTAINS A FREQUENCY WHERE THIS FILTER MUST BE ZERO";
    case EngineOutcome::ZeroWeight: return " ERROR -- EVERY BAND NEEDS A NONZERO WEIGHT";
    case EngineOutcome::BrokeDownInRounding:
      return " ERROR -- DESIGN BROKE DOWN IN ROUNDING: WIDEN BANDS OR CHANGE LENGTH";
  }
  return nullptr;
}

}  // namespace filterdesign::detail
