#pragma once
// One approximation problem of the exchange: the shape and the bands. In
// the variable x = cos(2 pi f) the exchange approximates D' = D / Q by the
// polynomial P with the weight W' = W Q, so that W' (D' - P) is the
// weighted error W (D - A) of the filter.
#include <cstdint>

#include "extended/band_response.h"
#include "extended/shape.h"

namespace filterdesign::detail::extended {

struct Problem {
  Shape shape;
  const BandResponse* bands = nullptr;
  std::int32_t bandCount = 0;
  // A reference point at this frequency (when >= 0) is pinned: the
  // polynomial takes the amplitude pinnedValue there, with no error term.
  // The exchange pins the shared edge of two bands whose jump in desired
  // gain forces the best error: the best filter then passes midway.
  long double pinnedFrequency = -1.0L;
  long double pinnedValue = 0.0L;
};

struct TransformedValue {
  long double x;
  long double desired;  // D'
  long double weight;   // W'; 0 where Q is 0
};

TransformedValue transformedValueAt(const Problem& problem, std::int32_t band, long double f);
// The same from x = cos(2 pi f) and the symmetry factor Q(f) already formed.
inline TransformedValue transformedValueOf(const Problem& problem, std::int32_t band, long double f, long double x,
                                           long double q) {
  const BandValue value = bandValueAt(problem.bands[band], f);
  if (q == 0.0L) return {x, 0.0L, 0.0L};
  // (An odd symmetric filter's Q is 1: no division to wait for.)
  if (q == 1.0L) return {x, value.desired, value.weight};
  return {x, value.desired / q, value.weight * q};
}

}  // namespace filterdesign::detail::extended
