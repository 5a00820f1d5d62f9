#include "extended/turns.h"

#include <cmath>

#include "extended/shape.h"
#include "io/trig_kernels.h"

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

// t reduced to an angle of at most pi/4: the quarter of the turn t lies in,
// the angle within it, and whether that angle was reflected about 1/8.
struct QuarterAngle {
  long double quarters;  // 0, 1, 2 or 3
  long double angle;     // in [0, pi/4]
  bool reflected;
};

QuarterAngle reduceTurns(long double t) {
  // The fraction of a turn, then the quarter it lies in: both subtractions
  // are exact for t in [0, 1), as is the reflection about 1/8.
  const long double r = t - floorOf(t);
  const long double quarters = r < 0.5L ? (r < 0.25L ? 0.0L : 1.0L) : (r < 0.75L ? 2.0L : 3.0L);
  long double u = r - 0.25L * quarters;
  const bool reflected = u > 0.125L;
  if (reflected) u = 0.25L - u;
  return {quarters, 2.0L * pi * u, reflected};
}

// The sine and cosine of t from those of its reduced angle: swapped back if
// reflected, then turned through the quarters.
SinCos placedInQuarter(const QuarterAngle& q, long double s, long double c) {
  if (q.reflected) {
    const long double swap = s;
    s = c;
    c = swap;
  }
  if (q.quarters == 1.0L) return {c, -s};
  if (q.quarters == 2.0L) return {-s, -c};
  if (q.quarters == 3.0L) return {-c, s};
  return {s, c};
}

}  // namespace

SinCos sinCosTurns(long double t) {
  const QuarterAngle q = reduceTurns(t);
  long double s, c;
  sincosl(q.angle, &s, &c);
  return placedInQuarter(q, s, c);
}

long double cosTurns(long double t) {
  // As sinCosTurns reduces it, with only the one function it needs: cos of
  // the quarter's angle is cos, -sin, -cos, sin of the reduced angle (before
  // the reflection swaps them).
  const QuarterAngle q = reduceTurns(t);
  const bool wantSine = (q.quarters == 1.0L || q.quarters == 3.0L) != q.reflected;
  const long double value = wantSine ? sinl(q.angle) : cosl(q.angle);
  return q.quarters == 1.0L || q.quarters == 2.0L ? -value : value;
}

long double sinTurns(long double t) {
  // As cosTurns: sin of the quarter's angle is sin, cos, -sin, -cos of the
  // reduced angle's.
  const QuarterAngle q = reduceTurns(t);
  const bool wantSine = (q.quarters == 0.0L || q.quarters == 2.0L) != q.reflected;
  const long double value = wantSine ? sinl(q.angle) : cosl(q.angle);
  return q.quarters == 2.0L || q.quarters == 3.0L ? -value : value;
}

SinCos polynomialSinCosTurns(long double t) {
  // As sinCosTurns, the reduced angle's sine and cosine from the
  // polynomials.
  const QuarterAngle q = reduceTurns(t);
  return placedInQuarter(q, sinKernel(q.angle), cosKernel(q.angle));
}

}  // namespace filterdesign::detail::extended
