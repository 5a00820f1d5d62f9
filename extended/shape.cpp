#include "extended/shape.h"

#include <cmath>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

Shape shapeOf(std::int32_t numtaps, bool antisymmetric) {
  Shape shape;
  shape.numtaps = numtaps;
  shape.antisymmetric = antisymmetric;
  shape.oddLength = numtaps % 2 == 1;
  // An odd symmetric filter has one cosine more than half its length: the
  // centre tap; an odd antisymmetric one has a centre tap of 0.
  shape.cosineCount = shape.oddLength && !antisymmetric ? numtaps / 2 + 1 : numtaps / 2;
  return shape;
}

long double symmetryFactor(const Shape& shape, long double f) {
  // In turns: pi f is half a turn of f (halving is exact).
  if (!shape.antisymmetric) return shape.oddLength ? 1.0L : cosTurns(0.5L * f);
  return shape.oddLength ? sinTurns(f) : sinTurns(0.5L * f);
}

bool forcedZeroAtZero(const Shape& shape) { return shape.antisymmetric; }

bool forcedZeroAtHalf(const Shape& shape) { return shape.antisymmetric == shape.oddLength; }

}  // namespace filterdesign::detail::extended
