#pragma once
// The amplitude A(f) of given 64-bit taps, evaluated directly in extended
// precision: A is the real response once the linear phase is taken out,
// sum s_m cos(m theta), cos((m - 1/2) theta), sin(m theta) or
// sin((m - 1/2) theta) by the symmetry, theta = 2 pi f, with s_m twice a
// tap (the centre tap once). The terms come from a rotation e^{i theta}
// applied term by term and set afresh from the sine and cosine in turns
// (sinCosTurns) every few terms, so the rounding grows with the
// square root of the length, not with its square as in a three-term
// recurrence near 0 and 0.5.
#include <cstdint>
#include <vector>

#include "extended/shape.h"

namespace filterdesign::detail::extended {

struct AmplitudeSeries {
  Shape shape;
  std::vector<long double> s;  // s[0] (odd symmetric only) to s[terms]
  std::int32_t terms = 0;

  void allocate(std::int32_t numtaps);
};

void seriesFromTaps(const Shape& shape, const double* taps, AmplitudeSeries& series);

long double amplitudeAt(const AmplitudeSeries& series, long double f);

// The same, each term from the library's sine and cosine: slower, and
// rounded differently, as a check of amplitudeAt.
long double amplitudeByTerms(const AmplitudeSeries& series, long double f);

}  // namespace filterdesign::detail::extended
