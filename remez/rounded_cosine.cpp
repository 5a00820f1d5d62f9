#include "remez/rounded_cosine.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "io/trig_kernels.h"

namespace filterdesign::detail {

namespace {

// pi/2 in three parts: the first two of 32 significant bits each, so that
// their products with a quarter count of up to 25 bits are exact, and the
// rest to the extended format's 64 bits.
constexpr long double halfPi1 = 0xc90fdaa2p-31L;
constexpr long double halfPi2 = 0x85a308d3p-65L;
constexpr long double halfPi3 = 0x98cc51701b839a25p-132L;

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
  long double c;
  return fabsl(x) <= 4.0L && fastCosine(x, c) && certainRound64(c, value);
}

bool certainRound64(long double c, double& value) {
  const double rounded = static_cast<double>(c);
  std::uint64_t bits;
  std::memcpy(&bits, &rounded, sizeof bits);
  const auto exponent = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
  // The spacing of 64-bit reals at `rounded`, the finer one below it at a
  // power of two; tiny values (and non-finite ones) are left to the library.
  if (exponent < 200 || exponent == 0x7FF) return false;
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
  // x = n pi/2 + y, |y| at most a little beyond pi/4 (n rounded from x 2/pi
  // near an odd multiple of pi/4 leaves an angle a little beyond it, which
  // the kernels still take to within their accuracy). n has at most 25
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
