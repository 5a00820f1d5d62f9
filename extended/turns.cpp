#include "extended/turns.h"

#include <cmath>

#include "extended/shape.h"

namespace filterdesign::detail::extended {

namespace {

// floor(x) for |x| below 2^62, without floorl: on x87 it switches the
// rounding mode twice, which costs more than the sine itself. Adding and
// taking away 3 * 2^62 rounds to an integer in whatever mode is set (the
// sum lies in [2^63, 2^64), where the spacing is 1); the corrections make
// it the floor in every mode.
long double floorOf(long double x) {
  constexpr long double shift = 13835058055282163712.0L;  // 3 * 2^62
  if (!(fabsl(x) < 4611686018427387904.0L)) return floorl(x);
  long double n = (x + shift) - shift;
  if (n > x) n -= 1.0L;
  if (x - n >= 1.0L) n += 1.0L;
  return n;
}

}  // namespace

SinCos sinCosTurns(long double t) {
  // The fraction of a turn, then the quarter it lies in: both subtractions
  // are exact for t in [0, 1), as is the reflection about 1/8.
  const long double r = t - floorOf(t);
  const long double quarters = r < 0.5L ? (r < 0.25L ? 0.0L : 1.0L) : (r < 0.75L ? 2.0L : 3.0L);
  long double u = r - 0.25L * quarters;
  const bool reflected = u > 0.125L;
  if (reflected) u = 0.25L - u;
  long double s, c;
  sincosl(2.0L * pi * u, &s, &c);
  if (reflected) {
    const long double swap = s;
    s = c;
    c = swap;
  }
  if (quarters == 1.0L) return {c, -s};
  if (quarters == 2.0L) return {-s, -c};
  if (quarters == 3.0L) return {-c, s};
  return {s, c};
}

long double cosTurns(long double t) {
  // As sinCosTurns reduces it, with only the one function it needs.
  const long double r = t - floorOf(t);
  const long double quarters = r < 0.5L ? (r < 0.25L ? 0.0L : 1.0L) : (r < 0.75L ? 2.0L : 3.0L);
  long double u = r - 0.25L * quarters;
  const bool reflected = u > 0.125L;
  if (reflected) u = 0.25L - u;
  const long double angle = 2.0L * pi * u;
  // cos of the quarter's angle: cos, -sin, -cos, sin of u's (before the
  // reflection swaps them).
  const bool wantSine = (quarters == 1.0L || quarters == 3.0L) != reflected;
  const long double value = wantSine ? sinl(angle) : cosl(angle);
  return quarters == 1.0L || quarters == 2.0L ? -value : value;
}

long double sinTurns(long double t) {
  // As cosTurns: sin of the quarter's angle is sin, cos, -sin, -cos of u's.
  const long double r = t - floorOf(t);
  const long double quarters = r < 0.5L ? (r < 0.25L ? 0.0L : 1.0L) : (r < 0.75L ? 2.0L : 3.0L);
  long double u = r - 0.25L * quarters;
  const bool reflected = u > 0.125L;
  if (reflected) u = 0.25L - u;
  const long double angle = 2.0L * pi * u;
  const bool wantSine = (quarters == 0.0L || quarters == 2.0L) != reflected;
  const long double value = wantSine ? sinl(angle) : cosl(angle);
  return quarters == 2.0L || quarters == 3.0L ? -value : value;
}

}  // namespace filterdesign::detail::extended
