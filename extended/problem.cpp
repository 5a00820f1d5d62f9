/*
 * Forms x and Q from f, then hands both to transformedValueOf.
 */
#include "extended/problem.h"

#include <cmath>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

// band must lie in 0 to bandCount - 1.
TransformedValue transformedValueAt(const Problem& problem, std::int32_t band, long double f) {
  return transformedValueOf(problem, band, f, cosTurns(f), symmetryFactor(problem.shape, f));
}

}  // namespace filterdesign::detail::extended
