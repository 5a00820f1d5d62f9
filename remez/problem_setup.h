#pragma once
// From the dialogue's DesignSpec to the approximation problem on the dense
// grid: the symmetry class, the number of cosine functions, the capacity
// check, the grid with its desired values and weights, the conversion of all
// four symmetry cases into one cosine-polynomial problem, and the first guess
// of the extremal set.
#include <cstdint>

#include "remez/design_spec.h"
#include "remez/engine_outcome.h"
#include "remez/grid_problem.h"
#include "remez/response_functions.h"

namespace filterdesign::detail {

// Runs every step below in order in a masked region (remez/fault_flags.h;
// the caller's environment is restored on return). A product above the
// capacity gives GridCapacityExceeded before anything else is computed; a
// request the grid cannot represent returns its outcome; a fault anywhere,
// or one raised before a point function is called, gives
// BrokeDownInRounding. problem.twoPi must be set.
EngineOutcome setUpProblem(const DesignSpec& request, const PointFunctions& functions, GridProblem& problem,
                           ProblemShape& shape);

// The number of cosine functions of a filter: half its length, one more for
// an odd-length symmetric filter (filterType 1).
std::int32_t cosineCountOf(std::int32_t filterLength, std::int32_t filterType);

// gridDensity x cosineCount as a real: the divisor of the grid spacing.
double gridProduct(std::int32_t gridDensity, std::int32_t cosineCount);

// Whether the grid arrays take gridDensity x cosineCount: at most
// maxGridProduct.
bool checkGridCapacity(std::int32_t gridDensity, std::int32_t cosineCount);

// The points of every band from problem.grid(1) on, with the desired value
// and weight at each; sets gridCount. Fails when the construction passes the
// arrays' capacity (a spacing below the 32-bit precision of the band), and
// before calling a point function once a fault has been raised (unless the
// functions may run after one: then the caller tests the flags).
EngineOutcome buildBandGrid(const DesignSpec& request, const PointFunctions& functions, GridProblem& problem,
                            const ProblemShape& shape);

// Divides the desired values by the symmetry factor and multiplies the
// weights by it. Fails at the first point whose 32-bit factor is zero.
EngineOutcome applySymmetryFactor(GridProblem& problem, const ProblemShape& shape);

// cosineCount + 1 equally spaced grid indices, from 1 to gridCount.
void makeInitialGuess(GridProblem& problem);

}  // namespace filterdesign::detail
