#include "extended/problem.h"

#include <cmath>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

TransformedValue transformedValueAt(const Problem& problem, std::int32_t band, long double f) {
  return transformedValueOf(problem, band, f, cosTurns(f), symmetryFactor(problem.shape, f));
}

TransformedValue transformedValueOf(const Problem& problem, std::int32_t band, long double f, long double x,
                                    long double q) {
  const BandValue value = bandValueAt(problem.bands[band], f);
  if (q == 0.0L) return {x, 0.0L, 0.0L};
  return {x, value.desired / q, value.weight * q};
}

}  // namespace filterdesign::detail::extended
