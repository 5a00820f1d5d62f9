// The two pulses and the window against known values of the pulses, and
// properties that follow from the mathematics rather than from the code.
#include "pulse/pulse_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "io/narrowing.h"
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"
#include "pulse/pulse_taps.h"

using namespace filterdesign::detail;

namespace {

PulseDesign unitPeriodDesign(const PulseProgram& program, std::int32_t m, std::int32_t l, float alpha) {
  PulseDesign d;
  d.FS = 1.0F;
  d.M = m;
  d.L = l;
  d.ALPHA = alpha;
  formSymbolPeriod(program, d);
  formSpan(d);
  return d;
}

// A value rounded to the given number of significant digits, in the form
// the quoted values are compared in.
std::string significant(long double x, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(x));
  return text;
}

TEST(RootRaisedCosineTaps, AlphaHalfFourSamplesTwoBauds) {
  const PulseDesign d = unitPeriodDesign(rootRaisedCosineProgram, 4, 2, 0.5F);
  ASSERT_EQ(d.halfSpan, 8);
  ASSERT_EQ(d.tapCount, 17);
  const char* expected[] = {"1.1366198e+00",  "9.4422485e-01",  "5.0916422e-01", "1.1685399e-01", "-6.1799173e-02",
                            "-6.4950903e-02", "-1.9716031e-02", "2.3032145e-03", "3.7277221e-03"};
  for (std::int32_t i = 0; i <= 8; ++i) {
    const long double plus = windowedTap(rootRaisedCosineProgram, d, i);
    const long double minus = windowedTap(rootRaisedCosineProgram, d, -i);
    EXPECT_EQ(significant(plus, 8), expected[i]) << "tap " << i;
    EXPECT_EQ(plus, minus) << "tap " << i;
  }
}

TEST(RootRaisedCosineTaps, CentreTapIsIndependentOfSymbolRate) {
  for (float alpha : {0.0F, 0.25F, 0.5F, 0.35F, 1.0F}) {
    for (float fs : {1.0F, 2400.0F, 0.001F, 1.0E6F}) {
      PulseDesign d = unitPeriodDesign(rootRaisedCosineProgram, 4, 2, alpha);
      d.FS = fs;
      formSymbolPeriod(rootRaisedCosineProgram, d);
      const long double a = d.ALPHA;
      const long double expected = (1.0L - a + 4.0L * a / pi32) * 1.0000000298023224L;
      EXPECT_NEAR(static_cast<double>(windowedTap(rootRaisedCosineProgram, d, 0)), static_cast<double>(expected),
                  2.0E-15)
          << "ALPHA " << alpha << " FS " << fs;
    }
  }
}

TEST(RootRaisedCosineTaps, WindowIsOneAtCentre) {
  EXPECT_EQ(static_cast<double>(hammingWindow(PulseShape::RootRaisedCosine, 0, 17)), 1.0000000298023224);
  EXPECT_EQ(static_cast<float>(hammingWindow(PulseShape::RaisedCosine, 0, 17)), 1.0F);
}

// Near t = T/(4*ALPHA) but outside the tolerance the general form still gives
// the limit value, since its vanishing factor is sin(y)/y.
TEST(RootRaisedCosineTaps, GeneralFormNextToTheLimitPoint) {
  const float alpha = 0.35F;
  const double tau = static_cast<double>(5.0L / 7.0L);
  const long double x = static_cast<long double>(alpha) * tau * 4.0L;
  ASSERT_GT(std::fabs(x - 1.0L), static_cast<long double>(rootLimitTolerance));
  ASSERT_LT(std::fabs(x - 1.0L), 1.0E-7L);
  const double general = rootRaisedCosine(tau, alpha, 1.0L);
  EXPECT_NEAR(general, 0.26060343, 0.5E-8);
  EXPECT_EQ(general, round32(general));  // general form is 32-bit
  EXPECT_EQ(rootRaisedCosine(-tau, alpha, 1.0L), general);
}

TEST(RootRaisedCosineTaps, LimitFormKeepsSixtyFourBits) {
  // ALPHA 0.5, tau = 1/2 is exactly a limit point.
  const double limit = rootRaisedCosine(0.5, 0.5F, 1.0L);
  EXPECT_NE(limit, round32(limit));
  EXPECT_EQ(rootRaisedCosine(-0.5, 0.5F, 1.0L), limit);
}

TEST(RootRaisedCosineTaps, ZeroAlphaIsTheSincPulse) {
  for (int i = 1; i <= 20; ++i) {
    const double tau = i / 7.0;
    const long double sinc = std::sin(pi32 * static_cast<long double>(tau)) / (pi32 * static_cast<long double>(tau));
    EXPECT_NEAR(rootRaisedCosine(tau, 0.0F, 1.0L), static_cast<double>(sinc), 1.0E-7) << tau;
  }
}

TEST(RaisedCosineTaps, AlphaHalfFourSamplesTwoBauds) {
  const PulseDesign d = unitPeriodDesign(raisedCosineProgram, 4, 2, 0.5F);
  // The taps at I = 4 (the limit branch) and I = 8 are quoted to three digits.
  const char* expected[] = {"1.0000000e+00",  "8.5967606e-01",  "5.2815199e-01",  "1.9557565e-01", "-1.27e-08",
                            "-5.0729819e-02", "-3.1545654e-02", "-8.5785417e-03", "8.15e-10"};
  for (std::int32_t i = 0; i <= 8; ++i) {
    const long double plus = windowedTap(raisedCosineProgram, d, i);
    const long double minus = windowedTap(raisedCosineProgram, d, -i);
    EXPECT_EQ(plus, static_cast<float>(plus)) << "tap " << i;
    EXPECT_EQ(significant(plus, (i == 4 || i == 8) ? 3 : 8), expected[i]) << "tap " << i;
    EXPECT_EQ(plus, minus) << "tap " << i;
  }
  EXPECT_EQ(windowedTap(raisedCosineProgram, d, 0), 1.0L);
}

TEST(RaisedCosineTaps, LimitBranchAtOneSymbolForAlphaHalf) {
  // sin(pi)/4 with the 32-bit pi, before the window.
  const float limit = raisedCosinePulse(1.0F, 0.5F);
  EXPECT_EQ(limit, static_cast<float>(std::sin(static_cast<long double>(pi32)) / 4.0L));
  EXPECT_NEAR(limit, -2.19E-08, 0.01E-08);
}

TEST(RaisedCosineTaps, LimitBranchInsideToleranceForAlphaPointThreeFive) {
  const PulseDesign d = unitPeriodDesign(raisedCosineProgram, 7, 2, 0.35F);
  for (std::int32_t i : {10, -10}) {
    const float tau = static_cast<float>(tapTime(raisedCosineProgram, d, i));
    const float alpha = d.ALPHA;
    const long double u = static_cast<long double>(tau) * alpha;
    const long double distance = std::fabs(1.0L - 4.0L * u * u);
    EXPECT_LT(distance, static_cast<long double>(raisedLimitTolerance));
    EXPECT_NEAR(static_cast<double>(distance), 1.4E-8, 0.1E-8);
    // The limit value (ALPHA/2) * sin(pi/(2*ALPHA)).
    const long double a = alpha;
    const long double expected = a / 2.0L * std::sin(pi32 / (2.0L * a));
    EXPECT_EQ(raisedCosinePulse(tau, alpha), static_cast<float>(expected)) << i;
  }
}

TEST(RaisedCosineTaps, ZeroAlphaIsTheSincPulse) {
  for (int i = 1; i <= 20; ++i) {
    const float tau = static_cast<float>(i / 7.0);
    const long double sinc = std::sin(pi32 * static_cast<long double>(tau)) / (pi32 * static_cast<long double>(tau));
    EXPECT_EQ(raisedCosinePulse(tau, 0.0F), static_cast<float>(sinc)) << tau;
  }
}

// The raised-cosine pulse is a Nyquist pulse: zero at every nonzero whole
// symbol period, here to the rounding of the 32-bit pi.
TEST(RaisedCosineTaps, VanishesAtWholeSymbolPeriods) {
  for (float alpha : {0.0F, 0.2F, 0.35F, 0.5F, 0.75F, 1.0F}) {
    for (int n = 1; n <= 12; ++n) {
      for (int sign : {1, -1}) {
        const float tau = static_cast<float>(sign * n);
        EXPECT_NEAR(raisedCosinePulse(tau, alpha), 0.0F, 1.0E-7) << "ALPHA " << alpha << " tau " << tau;
      }
    }
  }
}

// The square-root pulse filtered by itself is the raised-cosine pulse: the
// unwindowed samples at M per symbol, convolved and scaled by 1/M, match it
// at every sample of the middle symbols. The samples span +-40 symbols; the
// truncated tails and the 32-bit rounding of both pulses keep the error
// below 2E-6.
TEST(PulseProperties, SquareRootPulseConvolvedWithItselfIsRaisedCosine) {
  constexpr int m = 4;
  constexpr int span = 40 * m;
  for (float alpha : {0.25F, 0.35F, 0.5F, 1.0F}) {
    std::vector<double> root(2 * span + 1);
    for (int i = -span; i <= span; ++i) {
      root[i + span] = rootRaisedCosine(round64(static_cast<long double>(i) / m), alpha, 1.0L);
    }
    for (int n = -3 * m; n <= 3 * m; ++n) {
      long double sum = 0.0L;
      for (int k = -span; k <= span; ++k) {
        const int other = n - k;
        if (other >= -span && other <= span) sum += static_cast<long double>(root[k + span]) * root[other + span];
      }
      const float tau = static_cast<float>(n) / m;
      EXPECT_NEAR(static_cast<double>(sum / m), raisedCosinePulse(tau, alpha), 2.0E-6)
          << "ALPHA " << alpha << " n " << n;
    }
  }
}

}  // namespace
