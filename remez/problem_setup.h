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

// Runs every step below in order. The capacity check and a selected user hook
// stop the program; a request the grid cannot represent returns its outcome.
// problem.twoPi must be set.
EngineOutcome setUpProblem(DesignSpec& request, GridProblem& problem, ProblemShape& shape, HookState& hooks);

// gridDensity x cosineCount as a real, the divisor of the grid spacing. Above
// maxGridProduct: the two console lines and the plain stop.
double checkGridCapacity(std::int32_t gridDensity, std::int32_t cosineCount);

// The points of every band from problem.grid(1) on, with the desired value
// and weight at each; sets gridCount. Fails when the construction passes the
// arrays' capacity (a spacing below the 32-bit precision of the band).
EngineOutcome buildBandGrid(DesignSpec& request, GridProblem& problem, const ProblemShape& shape,
                            HookState& hooks);

// Divides the desired values by the symmetry factor and multiplies the
// weights by it. Fails at the first point whose 32-bit factor is zero.
EngineOutcome applySymmetryFactor(GridProblem& problem, const ProblemShape& shape);

// cosineCount + 1 equally spaced grid indices, from 1 to gridCount.
void makeInitialGuess(GridProblem& problem);
