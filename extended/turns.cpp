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

// x = high + low exactly, high holding the upper half of x's 64-bit
// significand (Dekker's split; to nearest, far from overflow).
void split(long double x, long double& high, long double& low) {
  const long double c = 4294967297.0L * x;  // 2^32 + 1
  high = c - (c - x);
  low = x - high;
}

// a * b - p exactly, for p = a * b rounded to nearest (Dekker's product).
long double productError(long double a, long double b, long double p) {
  long double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// 2 pi as the extended real nearest it and the rest.
constexpr long double twoPiHigh = 2.0L * pi;
constexpr long double twoPiLow = -1.0033115225336681390734914e-19L;
// Below this the split's parts would lose bits to underflow; the angle's
// rounding is then far below the smallest sine that matters.
constexpr long double splitFloor = 1.0E-4000L;

// t reduced to an angle of at most pi/4: the quarter of the turn t lies in,
// the angle within it (its rounded value and what the rounding lost, so
// that the kernels below take the sine and cosine of 2 pi t itself, not of
// a rounded angle), and whether that angle was reflected about 1/8.
struct QuarterAngle {
  long double quarters;  // 0, 1, 2 or 3
  long double angle;     // in [0, pi/4]
  long double lost;      // 2 pi u - angle, to about a unit of it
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
  const long double angle = twoPiHigh * u;
  const long double lost = u < splitFloor ? 0.0L : productError(twoPiHigh, u, angle) + twoPiLow * u;
  return {quarters, angle, lost, reflected};
}

// cos(a + e) and sin(a + e) for 0 <= a <= pi/4 and |e| about a unit of a:
// the Taylor polynomials of io/trig_kernels.h with the leading terms
// carried exactly. cos: 1 - a^2 / 2 from a^2 as an exact sum and its
// subtraction's own error; sin: a plus a rest that carries a^2's error.
// e enters to first order (cos - e a, sin + e (1 - a^2 / 2)), its next
// terms far below a unit. Within 0.6 (cos) and 0.85 (sin) of a unit of
// the true sine and cosine of 2 pi t, where the library's of the rounded
// angle are within 1.0 and 1.7.
// a^2 as u + uLost exactly, and a^4: what both kernels start from.
struct Square {
  long double u, v, uLost;
};

Square squareOf(long double a) {
  const long double u = a * a;
  return {u, u * u, productError(a, a, u)};
}

long double cosOfAngle(long double a, long double e, const Square& s) {
  const long double half = 0.5L * s.u;
  const long double head = 1.0L - half;
  const long double headLost = (1.0L - head) - half;
  return head + (((headLost - 0.5L * s.uLost) + cosRest(s.u, s.v)) - e * a);
}

long double sinOfAngle(long double a, long double e, const Square& s) {
  return a + (a * (sinRest(s.u, s.v) + s.uLost * trig_terms::sinTerms[0]) + e * (1.0L - 0.5L * s.u));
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
  const Square square = squareOf(q.angle);
  return placedInQuarter(q, sinOfAngle(q.angle, q.lost, square), cosOfAngle(q.angle, q.lost, square));
}

long double cosTurns(long double t) {
  // As sinCosTurns reduces it, with only the one function it needs: cos of
  // the quarter's angle is cos, -sin, -cos, sin of the reduced angle (before
  // the reflection swaps them).
  const QuarterAngle q = reduceTurns(t);
  const bool wantSine = (q.quarters == 1.0L || q.quarters == 3.0L) != q.reflected;
  const Square square = squareOf(q.angle);
  const long double value =
      wantSine ? sinOfAngle(q.angle, q.lost, square) : cosOfAngle(q.angle, q.lost, square);
  return q.quarters == 1.0L || q.quarters == 2.0L ? -value : value;
}

long double sinTurns(long double t) {
  // As cosTurns: sin of the quarter's angle is sin, cos, -sin, -cos of the
  // reduced angle's.
  const QuarterAngle q = reduceTurns(t);
  const bool wantSine = (q.quarters == 0.0L || q.quarters == 2.0L) != q.reflected;
  const Square square = squareOf(q.angle);
  const long double value =
      wantSine ? sinOfAngle(q.angle, q.lost, square) : cosOfAngle(q.angle, q.lost, square);
  return q.quarters == 2.0L || q.quarters == 3.0L ? -value : value;
}

}  // namespace filterdesign::detail::extended
