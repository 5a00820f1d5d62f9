// The sines and cosines in turns against the library's, in every rounding
// mode, and the transform's twiddle table built from them by symmetry.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "extended/fft.h"
#include "extended/shape.h"
#include "extended/turns.h"

namespace {

using namespace filterdesign::detail::extended;

// sin and cos of 2 pi t from the library, t reduced to [0, 1) first.
SinCos reference(long double t) {
  const long double angle = 2.0L * pi * (t - floorl(t));
  return {sinl(angle), cosl(angle)};
}

TEST(ExtendedTurns, AgreeWithTheLibraryInEveryRoundingMode) {
  // Each octant and quadrant boundary and both sides of it, negative turns
  // (whose floor lies below them), many turns, and tiny ones.
  const long double turns[] = {0.0L,   0.0625L, 0.125L,     0.1250001L, 0.2L,      0.25L,          0.3L,
                               0.375L, 0.5L,    0.6L,       0.75L,      0.8L,      0.875L,         0.99999L,
                               1.0L,   -0.1L,   -0.2508L,   -0.25L,     -0.5L,     -0.7492L,       -0.999L,
                               -3.5L,  -3.3L,   12345.678L, 1.0e-30L,   -1.0e-30L, 1.0e10L + 0.3L, -7.125L};
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  for (const long double t : turns) {
    const SinCos want = reference(t);
    for (const int mode : modes) {
      std::fesetround(mode);
      const SinCos got = sinCosTurns(t);
      const long double cosine = cosTurns(t);
      const long double sine = sinTurns(t);
      const SinCos polynomial = polynomialSinCosTurns(t);
      std::fesetround(FE_TONEAREST);
      SCOPED_TRACE(testing::Message() << "t = " << static_cast<double>(t) << ", mode " << mode);
      EXPECT_NEAR(static_cast<double>(got.sin), static_cast<double>(want.sin), 1e-17);
      EXPECT_NEAR(static_cast<double>(got.cos), static_cast<double>(want.cos), 1e-17);
      EXPECT_EQ(cosine, got.cos);
      EXPECT_EQ(sine, got.sin);
      // Within a few units of the format of the library's, but for the
      // rounding of the library's whole angle (a unit of it: the reduced
      // angle is rounded no worse); tiny turns keep their relative accuracy.
      const long double angle = 2.0L * pi * fabsl(t - floorl(t));
      EXPECT_LE(fabsl(got.sin - want.sin), 4 * LDBL_EPSILON * fmaxl(fabsl(want.sin), angle));
      EXPECT_LE(fabsl(got.cos - want.cos), 4 * LDBL_EPSILON * fmaxl(fabsl(want.cos), angle));
      EXPECT_LE(fabsl(polynomial.sin - got.sin), 4 * LDBL_EPSILON * fmaxl(fabsl(got.sin), 1e-300L));
      EXPECT_LE(fabsl(polynomial.cos - got.cos), 4 * LDBL_EPSILON * fmaxl(fabsl(got.cos), 1e-300L));
    }
  }
}

// Up to an eighth of a turn the polynomials and the library take the sine
// and cosine of the same angle, 2 pi t: the polynomials (0.76 of a unit)
// and the library (0.53) differ by less than 1.3 units of each value
// anywhere on it. The whole eighth, densely, and the last stretch below it,
// where cos's leading difference 1 - a^2 / 2 loses most to its rounding.
TEST(ExtendedTurns, WithinOneAndAThirdUnitsOfTheLibraryOnTheFirstEighth) {
  long double worstSin = 0.0L, worstCos = 0.0L;
  auto unitOf = [](long double v) {
    int e = 0;
    frexpl(v, &e);
    return ldexpl(1.0L, e - 64);
  };
  for (std::int32_t i = 1; i <= 200000; ++i) {
    const long double t = i <= 100000 ? 0.125L * i / 100000 : 0.1L + 0.025L * (i - 100000) / 100000;
    const SinCos got = polynomialSinCosTurns(t);
    const SinCos want = reference(t);
    worstSin = fmaxl(worstSin, fabsl(got.sin - want.sin) / unitOf(want.sin));
    worstCos = fmaxl(worstCos, fabsl(got.cos - want.cos) / unitOf(want.cos));
  }
  EXPECT_LT(worstSin, 1.3L);
  EXPECT_LT(worstCos, 1.3L);
}

TEST(ExtendedTurns, TwiddlesMatchTheLibraryAcrossTheHalfTurn) {
  for (const std::int64_t length : {2, 4, 8, 512, 8192}) {
    FourierTransform fft;
    fft.allocate(length);
    for (std::int64_t k = 0; k < length / 2; ++k) {
      const long double angle = 2.0L * pi * static_cast<long double>(k) / static_cast<long double>(length);
      SCOPED_TRACE(testing::Message() << "length " << length << ", k " << k);
      EXPECT_NEAR(fft.twiddleCos[static_cast<std::size_t>(k)], static_cast<double>(cosl(angle)), 2e-16);
      EXPECT_NEAR(fft.twiddleSin[static_cast<std::size_t>(k)], static_cast<double>(-sinl(angle)), 2e-16);
    }
  }
}

}  // namespace
