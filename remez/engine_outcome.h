#pragma once
// How a run of the engine ended. Completed is the only outcome that leaves a
// design; every other one names a request the engine cannot carry through.
// GridCapacityExceeded has the program's two capacity lines, each of the
// others one console message; after them the program makes the plain stop.
#include "io/precision.h"

namespace filterdesign::detail {

enum class EngineOutcome {
  Completed,
  GridCapacityExceeded,       // gridDensity x cosineCount above maxGridProduct
  TooFewGridPoints,           // no band width, or fewer grid points than extremal points
  GridSpacingBelowPrecision,  // the grid construction stalled and filled the arrays
  SymmetryFactorZero,         // a band holds a frequency where the filter must be zero
  ZeroWeight,                 // an extremal point lies in a band of weight 0
  BrokeDownInRounding,        // any other arithmetic fault or math-function error
};

// The console text of a failed outcome (list-directed, leading blank
// included); nullptr for Completed and for GridCapacityExceeded, whose two
// lines the program writes itself.
const char* engineOutcomeMessage(EngineOutcome outcome);

}  // namespace filterdesign::detail
