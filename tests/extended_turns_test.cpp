// The sines and cosines in turns against the library's, in every rounding
// mode, and against 113-bit values over the whole turn; the transform's
// twiddle table built from them by symmetry.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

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
    }
  }
}

// sin and cos of 2 pi t in 113-bit arithmetic: t's fraction of a turn,
// then the Taylor series of the angle folded into [-pi, pi].
struct Exact {
  __float128 sin, cos;
};
Exact exactTurns(long double t) {
  const __float128 twoPi =
      static_cast<__float128>(6.28318530717958647692528676655900576839L) + static_cast<__float128>(-1.0033115225336681390734914e-19L);
  __float128 r = static_cast<__float128>(t - floorl(t));
  if (r > 0.5) r -= 1;
  const __float128 a = twoPi * r;
  __float128 s = a, c = 1, sTerm = a, cTerm = 1;
  for (int n = 1; n < 40; ++n) {
    cTerm *= -a * a / ((2 * n - 1) * (2 * n));
    sTerm *= -a * a / ((2 * n) * (2 * n + 1));
    c += cTerm;
    s += sTerm;
  }
  return {s, c};
}

// The values are those of 2 pi t itself, not of a rounded angle: within
// 0.85 of a unit of the format of the true sine and cosine (units at least
// those of 2^-10, below which the values keep their absolute accuracy),
// over the whole turn at random, densely over the first eighth and the last
// stretch below it, where cos's leading difference 1 - a^2 / 2 loses most
// to its rounding, and at turns just off the quarter and eighth boundaries.
// The library's of the rounded angle are up to 1.74 units off.
TEST(ExtendedTurns, WithinAUnitOfTheTrueValuesOverTheWholeTurn) {
  std::vector<long double> turns;
  std::mt19937_64 random(29);
  std::uniform_real_distribution<long double> anywhere(0.0L, 1.0L);
  for (int i = 0; i < 200000; ++i) turns.push_back(anywhere(random));
  for (int i = 1; i <= 100000; ++i) turns.push_back(0.125L * i / 100000);
  for (int i = 1; i <= 50000; ++i) turns.push_back(0.1L + 0.025L * i / 50000);
  for (int q = 1; q < 8; ++q) {
    for (int i = -200; i <= 200; ++i) turns.push_back(0.125L * q + i * 0x1p-64L);
  }
  auto unitOf = [](long double v) {
    int e = 0;
    frexpl(fmaxl(fabsl(v), 0x1p-10L), &e);
    return ldexpl(1.0L, e - 64);
  };
  long double worstSin = 0.0L, worstCos = 0.0L;
  for (const long double t : turns) {
    const SinCos got = sinCosTurns(t);
    const Exact want = exactTurns(t);
    const auto sinWant = static_cast<long double>(want.sin), cosWant = static_cast<long double>(want.cos);
    worstSin = fmaxl(worstSin, static_cast<long double>(fabsl(static_cast<long double>(got.sin - want.sin))) / unitOf(sinWant));
    worstCos = fmaxl(worstCos, static_cast<long double>(fabsl(static_cast<long double>(got.cos - want.cos))) / unitOf(cosWant));
  }
  EXPECT_LT(worstSin, 0.85L);
  EXPECT_LT(worstCos, 0.85L);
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
