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

// 1/n! with the sign of the Taylor series, for cos (even n, 2 to 20) and
// for sin (odd n, 3 to 19).
constexpr long double cosTerms[] = {
    -0.5L,
    0.0416666666666666666666666666667L,
    -0.00138888888888888888888888888889L,
    0.0000248015873015873015873015873016L,
    -2.75573192239858906525573192240E-7L,
    2.08767569878680989792100903212E-9L,
    -1.14707455977297247138516979787E-11L,
    4.77947733238738529743820749112E-14L,
    -1.56192069685862264622163643501E-16L,
    4.11031762331216485847799061844E-19L,
};
constexpr long double sinTerms[] = {
    -0.166666666666666666666666666667L,     0.00833333333333333333333333333333L,  -0.000198412698412698412698412698413L,
    0.00000275573192239858906525573192240L, -2.50521083854417187750521083854E-8L, 1.60590438368216145993923771702E-10L,
    -7.64716373181981647590113198579E-13L,  2.81145725434552076319894558301E-15L, -8.22063524662432971695598123687E-18L,
};

// cos a and sin a for 0 <= a <= pi / 4 by their Taylor polynomials: the
// first terms left out are below 5e-24 and 2e-22 of 1, far under the
// format's unit of 1.1e-19. Within 0.76 of a unit (the library's long
// double kernels: 0.53), and several times faster: the design calls them
// many thousand times.
// cos a = 1 - a^2 / 2 + a^4 q(a^2): the leading difference rounded once,
// its own rounding error recovered exactly (1 >= a^2 / 2: head + lost is
// 1 - a^2 / 2) and added back with the small rest. q as two polynomials in a^4 of its even and odd terms: two chains
// of half the length, which the processor runs side by side.
long double cosKernel(long double a) {
  const long double u = a * a, v = u * u;
  const long double half = 0.5L * u;
  const long double head = 1.0L - half;
  const long double lost = (1.0L - head) - half;
  long double even = cosTerms[9], odd = cosTerms[8];
  for (int k = 7; k >= 1; k -= 2) {
    even = cosTerms[k] + v * even;
    if (k >= 2) odd = cosTerms[k - 1] + v * odd;
  }
  // even: terms 1, 3, .. 9 of cosTerms in powers of v; odd: 2, 4, .. 8.
  return head + (v * (even + u * odd) + lost);
}

// sin a = a + a^3 p(a^2), the small rest added to a last; p as cos's q.
long double sinKernel(long double a) {
  const long double u = a * a, v = u * u;
  long double even = sinTerms[8], odd = sinTerms[7];
  for (int k = 6; k >= 0; k -= 2) {
    even = sinTerms[k] + v * even;
    if (k >= 1) odd = sinTerms[k - 1] + v * odd;
  }
  // even: terms 0, 2, .. 8 of sinTerms in powers of v; odd: 1, 3, .. 7.
  return a + a * (u * (even + u * odd));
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
