#include "extended/problem.h"

#include <cmath>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

TransformedValue transformedValueAt(const Problem& problem, std::int32_t band, long double f) {
  const BandValue value = bandValueAt(problem.bands[band], f);
  const long double q = symmetryFactor(problem.shape, f);
  const long double x = cosTurns(f);
  if (q == 0.0L) return {x, 0.0L, 0.0L};
  return {x, value.desired / q, value.weight * q};
}

}  // namespace filterdesign::detail::extended
