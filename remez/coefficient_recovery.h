#pragma once
// Turns the final polynomial of the exchange, held by its values at the
// extremal abscissae, into the cosineCount coefficients of a cosine series in
// frequency: sum of cosineCoefficients(i) cos(2 pi (i-1) f).
#include "parallel/sweep_pool.h"
#include "remez/grid_problem.h"

namespace filterdesign::detail {

// Samples the polynomial at cosineCount equally spaced points (through a
// linear map of x when the grid does not span 0 to 0.5), takes the cosine
// transform and, for a mapped grid, converts the series back to x. grid(1)
// is left rounded to 32 bits (the listing shows it so); abscissae(n+1) holds
// the sentinel -2. For cosineCount <= 3 the two slots after the last
// coefficient are set to 0. The transform's sums are formed on the pool's
// threads, with the same bits and the same flags raised as in one pass.
void recoverCoefficients(GridProblem& problem, SweepPool& pool);

}  // namespace filterdesign::detail
