#include "remez/rounded_cosine.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "io/trig_kernels.h"

namespace filterdesign::detail {

namespace {

// pi/2 in three parts: the first two of 32 significant bits each, so that
// their products with a quarter count of at most 3 are exact, and the rest
// to the extended format's 64 bits.
constexpr long double halfPi1 = 0xc90fdaa2p-31L;
constexpr long double halfPi2 = 0x85a308d3p-65L;
constexpr long double halfPi3 = 0x98cc51701b839a25p-132L;
// Boundaries between the quarters: odd multiples of pi/4 (a quarter chosen
// near a boundary leaves an angle a little beyond pi/4, which the kernels
// still take to within their accuracy).
constexpr long double quarterPi = 0.785398163397448309616L;
constexpr long double threeQuarterPi = 2.35619449019234492885L;
constexpr long double fiveQuarterPi = 3.92699081698724154808L;

// The cosine clears a midpoint by this part of the 64-bit spacing at its
// value: 16 units of the extended format (2^-7 of the 64-bit unit). This
// evaluation is within 3 such units of the true cosine (the reduction
// within 1, the kernels within 2), and the library's extended cosine within
// 1 or 2 by its accuracy; what is left over is a wide margin.
constexpr long double clearance = 0.5L - 0x1p-7L;
// The reduction's absolute error from the third part's rounding.
constexpr long double reductionError = 0x1p-120L;

// 2 / pi, for the quarter count of an argument.
constexpr long double twoOverPi = 0.636619772367581343075535053490057448L;
// Adding and taking away 3 * 2^62 rounds a value below 2^62 to an integer
// (in the engine's rounding to nearest: the nearest one).
constexpr long double integerShift = 13835058055282163712.0L;

}  // namespace

bool cosineRoundedTo64(long double x, double& value) {
  const long double a = fabsl(x);
  if (!(a <= 4.0L)) return false;
  // cos(q pi/2 + y) is cos y, -sin y, -cos y or sin y for q = 0 .. 3.
  const int q = a < quarterPi ? 0 : (a < threeQuarterPi ? 1 : (a < fiveQuarterPi ? 2 : 3));
  const long double k = static_cast<long double>(q);
  // a - k halfPi1 is exact (both lie within a factor of about two of each
  // other, or the difference is a multiple of a's unit below 1), as are the
  // products.
  const long double y = ((a - k * halfPi1) - k * halfPi2) - k * halfPi3;
  long double c;
  switch (q) {
    case 0: c = cosKernel(y); break;
    case 1: c = -sinKernel(y); break;
    case 2: c = -cosKernel(y); break;
    default: c = sinKernel(y); break;
  }
  const double rounded = static_cast<double>(c);
  std::uint64_t bits;
  std::memcpy(&bits, &rounded, sizeof bits);
  const auto exponent = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
  // The spacing of 64-bit reals at `rounded`, the finer one below it at a
  // power of two; tiny values are left to the library.
  if (exponent < 200) return false;
  std::uint64_t spacingBits = static_cast<std::uint64_t>(exponent - 52) << 52;
  if ((bits & 0x000FFFFFFFFFFFFF) == 0) spacingBits -= std::uint64_t{1} << 52;
  double spacing;
  std::memcpy(&spacing, &spacingBits, sizeof spacing);
  if (fabsl(c - rounded) < clearance * spacing - reductionError) {
    value = rounded;
    return true;
  }
  return false;
}

bool fastCosine(long double x, long double& value) {
  const long double a = fabsl(x);
  if (!(a <= fastCosineLimit)) return false;
  // x = n pi/2 + y, |y| at most a little beyond pi/4. n has at most 25
  // bits, so its products with the first two parts of pi/2 (32 bits each)
  // are exact; so is a - n halfPi1 (the two lie within a factor of two of
  // each other for n >= 1). The two later subtractions round, each by at
  // most half a unit of |y| <= 0.8: the reduction is within 2^-64 of the
  // true y, the kernels within a unit more.
  const long double n = (a * twoOverPi + integerShift) - integerShift;
  const long double y = ((a - n * halfPi1) - n * halfPi2) - n * halfPi3;
  switch (static_cast<std::int64_t>(n) & 3) {
    case 0: value = cosKernel(y); break;
    case 1: value = -sinKernel(y); break;
    case 2: value = -cosKernel(y); break;
    default: value = sinKernel(y); break;
  }
  return true;
}

bool certainRound32(long double v, long double bound, float& rounded) {
  // Past these the 32-bit spacing is not the normal one at v (subnormal
  // results, or an overflow to infinity).
  if (!(fabsl(v) >= 0x1p-100L && fabsl(v) <= 0x1p100L) || !(bound >= 0.0L)) return false;
  const float r = static_cast<float>(v);
  int exponent = 0;
  const float significand = frexpf(r, &exponent);
  // The midpoints on either side of r: the spacing below a power of two is
  // half the one above it. (v and r have the same sign.)
  const long double above = ldexpl(1.0L, exponent - 24);
  const long double below = fabsf(significand) == 0.5f ? 0.5L * above : above;
  const long double size = fabsl(v), nearest = fabsl(static_cast<long double>(r));
  if (size + bound < nearest + 0.5L * above && size - bound > nearest - 0.5L * below) {
    rounded = r;
    return true;
  }
  return false;
}

}  // namespace filterdesign::detail
