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
};

struct TransformedValue {
  long double x;
  long double desired;  // D'
  long double weight;   // W'; 0 where Q is 0
};

TransformedValue transformedValueAt(const Problem& problem, std::int32_t band, long double f);

}  // namespace filterdesign::detail::extended
