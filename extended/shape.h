#pragma once
// The four linear-phase symmetries. A filter of N taps has the amplitude
// A(f) = Q(f) P(cos 2 pi f), where P is a cosine polynomial of cosineCount
// terms and Q is fixed by the symmetry: 1 (odd length, symmetric),
// cos(pi f) (even, symmetric), sin(2 pi f) (odd, antisymmetric) and
// sin(pi f) (even, antisymmetric). The zeros of Q are the points where the
// symmetry forces the gain to zero. Frequencies here are in cycles per
// sample, 0 to 0.5.
#include <cstdint>

#include "io/precision.h"

namespace filterdesign::detail::extended {

struct Shape {
  std::int32_t numtaps = 0;
  std::int32_t cosineCount = 0;  // terms of P; the reference holds one point more
  bool antisymmetric = false;
  bool oddLength = false;
};

Shape shapeOf(std::int32_t numtaps, bool antisymmetric);

// Q(f) of the shape; >= 0 on 0 to 0.5.
long double symmetryFactor(const Shape& shape, long double f);

// Whether the shape forces A to 0 at f = 0 and at f = 0.5.
bool forcedZeroAtZero(const Shape& shape);
bool forcedZeroAtHalf(const Shape& shape);

inline constexpr long double pi = 3.141592653589793238462643383279502884L;

}  // namespace filterdesign::detail::extended
