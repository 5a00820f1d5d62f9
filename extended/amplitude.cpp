/*
 * Turns the first half of a linear-phase filter's taps into a cosine or sine series and sums it at
 * a frequency f in cycles per sample. The storage must be sized by allocate before seriesFromTaps
 * fills it, and both evaluators then rely on the shape and term count stored with it.
 */
#include "extended/amplitude.h"

#include <cmath>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

// Room for indices 0 to terms with one to spare: 31 taps give 17 entries for 15 terms, 32 give 18
// for 16.
void AmplitudeSeries::allocate(std::int32_t numtaps) { s.resize(static_cast<std::size_t>(numtaps / 2 + 2)); }

void seriesFromTaps(const Shape& shape, const double* taps, AmplitudeSeries& series) {
  series.shape = shape;
  const std::int32_t N = shape.numtaps;
  long double* s = series.s.data();
  if (shape.oddLength) {
    const std::int32_t M = (N - 1) / 2;
    series.terms = M;
    s[0] = shape.antisymmetric ? 0.0L : static_cast<long double>(taps[M]);
    for (std::int32_t m = 1; m <= M; ++m) s[m] = 2.0L * taps[M - m];
  } else {
    const std::int32_t n = N / 2;
    series.terms = n;
    // With 4 taps, s[1] is twice taps[1] and s[2] twice taps[0]; s[0] is zero so that amplitudeAt
    // can add it regardless.
    s[0] = 0.0L;
    for (std::int32_t m = 1; m <= n; ++m) s[m] = 2.0L * taps[n - m];
  }
}

namespace {

// Terms between fresh starts of the rotation.
constexpr std::int32_t restartInterval = 32;

}  // namespace

long double amplitudeAt(const AmplitudeSeries& series, long double f) {
  const Shape& shape = series.shape;
  // Half-integer terms for even lengths.
  const long double offset = shape.oddLength ? 0.0L : -0.5L;
  const SinCos step = sinCosTurns(f);
  const long double stepSin = step.sin, stepCos = step.cos;
  long double cosSum = 0.0L, sinSum = 0.0L;
  long double c = 0.0L, sn = 0.0L;
  const long double* s = series.s.data();
  // Fresh phases are taken at m = 1, 33, 65 and so on; for even lengths the first is f / 2.
  for (std::int32_t m = 1; m <= series.terms; ++m) {
    if (m == 1 && shape.oddLength) {
      // The first phase is the step.
      sn = stepSin;
      c = stepCos;
    } else if ((m - 1) % restartInterval == 0) {
      // The phase (m + offset) f in cycles, reduced to its fraction first.
      const long double cycles = (static_cast<long double>(m) + offset) * f;
      const SinCos start = sinCosTurns(cycles);
      sn = start.sin;
      c = start.cos;
    } else {
      // Held apart because the sine update still needs the old c.
      const long double nextCos = c * stepCos - sn * stepSin;
      sn = sn * stepCos + c * stepSin;
      c = nextCos;
    }
    cosSum += s[m] * c;
    sinSum += s[m] * sn;
  }
  if (shape.antisymmetric) return sinSum;
  return s[0] + cosSum;
}

long double amplitudeByTerms(const AmplitudeSeries& series, long double f) {
  const Shape& shape = series.shape;
  const long double offset = shape.oddLength ? 0.0L : -0.5L;
  long double sum = shape.antisymmetric ? 0.0L : series.s[0];
  for (std::int32_t m = 1; m <= series.terms; ++m) {
    const long double cycles = (static_cast<long double>(m) + offset) * f;
    sum += series.s[static_cast<std::size_t>(m)] * (shape.antisymmetric ? sinTurns(cycles) : cosTurns(cycles));
  }
  return sum;
}

}  // namespace filterdesign::detail::extended
