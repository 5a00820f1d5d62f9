// Lagrange weights and barycentric interpolation on the extremal abscissae.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "remez/lagrange.h"
#include "remez/rounded_cosine.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

std::unique_ptr<GridProblem> problemWithAbscissae(const std::vector<double>& frequencies) {
  auto p = std::make_unique<GridProblem>();
  double pi = 0.0;
  setPi(*p, pi);
  for (size_t j = 0; j < frequencies.size(); ++j) {
    p->abscissae[j + 1] = std::cos(2 * M_PI * frequencies[j]);
  }
  return p;
}

// The product 2 (x_k - x_j) over j != k, taken in the given order with
// the running product rounded to 64 bits after each factor.
double productInOrder(const GridProblem& p, int k, const std::vector<int>& order) {
  double d = 1.0;
  for (int j : order) {
    if (j != k) d = static_cast<double>(2.0L * d * (static_cast<long double>(p.abscissae[k]) - p.abscissae[j]));
  }
  return d;
}

TEST(LagrangeWeight, IsTheReciprocalOfTheScaledProduct) {
  auto p = problemWithAbscissae({0.0, 0.07, 0.18, 0.26, 0.33, 0.41, 0.5});
  for (int k = 1; k <= 7; ++k) {
    long double product = 1.0L;
    for (int j = 1; j <= 7; ++j) {
      if (j != k) product *= 2.0L * (static_cast<long double>(p->abscissae[k]) - p->abscissae[j]);
    }
    EXPECT_NEAR(lagrangeWeight(*p, k, 7, 1) * static_cast<double>(product), 1.0, 1e-14) << k;
  }
}

TEST(LagrangeWeight, TakesTheFactorsInInterleavedOrder) {
  // 31 abscissae with stride 3: 1, 4, ..., 31, then 2, 5, ..., then 3, 6, ...
  std::vector<double> f;
  for (int j = 0; j < 31; ++j) f.push_back(0.5 * j / 30 + 0.003 * std::sin(j));
  auto p = problemWithAbscissae(f);
  std::vector<int> interleaved, plain;
  for (int s = 1; s <= 3; ++s) {
    for (int j = s; j <= 31; j += 3) interleaved.push_back(j);
  }
  for (int j = 1; j <= 31; ++j) plain.push_back(j);
  int differs = 0;
  for (int k = 1; k <= 31; ++k) {
    const double expected = static_cast<double>(1.0L / productInOrder(*p, k, interleaved));
    EXPECT_EQ(lagrangeWeight(*p, k, 31, 3), expected) << k;
    if (static_cast<double>(1.0L / productInOrder(*p, k, plain)) != expected) ++differs;
  }
  // The order shows in the last bits of some weights, so the check above has teeth.
  EXPECT_GT(differs, 0);
}

TEST(InterpolateAt, ReproducesAPolynomialOfLowerDegree) {
  const std::vector<double> f = {0.0, 0.06, 0.14, 0.22, 0.31, 0.39, 0.47};
  auto p = problemWithAbscissae(f);
  auto poly = [](double x) { return 0.3 - 1.2 * x + 0.5 * x * x * x - 0.25 * std::pow(x, 6); };
  for (int j = 1; j <= 7; ++j) {
    p->ordinates[j] = poly(p->abscissae[j]);
    p->lagrangeWeights[j] = lagrangeWeight(*p, j, 7, 1);
  }
  const double probes[] = {0.01, 0.1, 0.2, 0.27, 0.35, 0.44, 0.5};
  for (int i = 0; i < 7; ++i) {
    p->grid[i + 1] = probes[i];
    EXPECT_NEAR(interpolateAt(*p, i + 1, 7), poly(std::cos(2 * M_PI * probes[i])), 1e-12) << probes[i];
  }
}

TEST(InterpolateAtAbscissa, ReproducesAPolynomialBetweenAndBeyondTheAbscissae) {
  auto p = problemWithAbscissae({0.0, 0.06, 0.14, 0.22, 0.31, 0.39, 0.47});
  auto poly = [](double x) { return 0.3 - 1.2 * x + 0.5 * x * x * x - 0.25 * std::pow(x, 6); };
  for (int j = 1; j <= 7; ++j) {
    p->ordinates[j] = poly(p->abscissae[j]);
    p->lagrangeWeights[j] = lagrangeWeight(*p, j, 7, 1);
  }
  // Evaluated straight at x: no grid frequency is read.
  for (const double x : {-1.0, -0.731, -0.2, 0.0, 0.45, 0.9, 0.999}) {
    EXPECT_NEAR(interpolateAtAbscissa(*p, x, 7), poly(x), 1e-12) << x;
  }
  EXPECT_EQ(interpolateAtAbscissa(*p, p->abscissae[4], 7), p->ordinates[4]);
}

TEST(InterpolateAt, AtAnAbscissaItselfGivesItsOrdinate) {
  // A second grid point of the same frequency as an extremal point.
  auto p = problemWithAbscissae({0.0, 0.1, 0.25, 0.4});
  p->grid[1] = 0.25;
  p->abscissae[3] = static_cast<double>(cosl(static_cast<long double>(p->twoPi) * p->grid[1]));
  for (int j = 1; j <= 4; ++j) {
    p->ordinates[j] = 0.1 * j;
    p->lagrangeWeights[j] = lagrangeWeight(*p, j, 4, 1);
  }
  EXPECT_EQ(interpolateAt(*p, 1, 4), p->ordinates[3]);
}

// The pairs give the bits of two single calls, for every pair of weights and
// for pairs of abscissae among which one or both fall on an extremal
// abscissa, before, at or after the other's; the weights' quads those of
// four single calls.
TEST(Pairs, GiveTheBitsOfTwoSingleCalls) {
  std::vector<double> frequencies;
  for (int j = 0; j < 40; ++j) frequencies.push_back(0.5 * j / 39.0 + (j % 3) * 1e-4);
  auto p = problemWithAbscissae(frequencies);
  const int m = 40;
  for (int stride : {1, 3}) {
    for (int k = 1; k < m; ++k) {
      double weight[2];
      lagrangeWeightPair(*p, k, m, stride, weight);
      EXPECT_EQ(weight[0], lagrangeWeight(*p, k, m, stride)) << k;
      EXPECT_EQ(weight[1], lagrangeWeight(*p, k + 1, m, stride)) << k + 1;
      if (k + 3 > m) continue;
      double quad[4];
      lagrangeWeightQuad(*p, k, m, stride, quad);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(quad[i], lagrangeWeight(*p, k + i, m, stride)) << k + i;
    }
  }
  for (int j = 1; j <= m; ++j) {
    p->lagrangeWeights[j] = lagrangeWeight(*p, j, m, 3);
    p->ordinates[j] = std::sin(0.37 * j);
  }
  const double* a = p->abscissae;
  const double cases[][2] = {{0.3, -0.7},  {a[1], 0.2},   {0.2, a[1]},   {a[17], a[5]},  {a[5], a[17]},
                             {a[9], a[9]}, {a[40], -0.9}, {-1.0, a[40]}, {0.999, 0.1234}};
  for (const auto& c : cases) {
    const double x[2] = {c[0], c[1]};
    double value[2];
    interpolateAtAbscissaPair(*p, x, m, value);
    EXPECT_EQ(value[0], interpolateAtAbscissa(*p, x[0], m)) << x[0];
    EXPECT_EQ(value[1], interpolateAtAbscissa(*p, x[1], m)) << x[1];
  }
}

// The fast abscissae are the library's extended cosine rounded to 64 bits,
// wherever they claim to be, and claim it for nearly every argument: random
// ones, the arguments grids of several sizes make (with the 64-bit and the
// 32-bit 2 pi), and runs of neighbouring extended reals at the boundaries
// between the quarters of the reduction, at the zero of the cosine, and
// where the cosine crosses a power of two (where the spacing of 64-bit
// reals halves) and the midpoint just below it.
TEST(RoundedCosine, IsTheLibraryCosineRoundedWhereverItTells) {
  std::vector<long double> arguments;
  std::mt19937_64 random(17);
  std::uniform_real_distribution<long double> anywhere(0.0L, 4.0L);
  for (int i = 0; i < 200000; ++i) arguments.push_back(anywhere(random));
  for (const int count : {7, 230, 3300, 4971}) {
    for (int k = 0; k <= count; ++k) {
      const double f = 0.5 * k / count;
      arguments.push_back(static_cast<long double>(6.283185307179586) * f);
      arguments.push_back(static_cast<long double>(6.2831855f) * static_cast<long double>(static_cast<float>(f)));
    }
  }
  for (const long double centre : {0.785398163397448309616L, 1.57079632679489661923L, 2.35619449019234492885L,
                                   3.14159265358979323846L, 3.92699081698724154808L}) {
    for (int i = -3000; i <= 3000; ++i) arguments.push_back(centre + i * 0x1p-62L);
  }
  for (const long double power : {0.5L, -0.5L, 0.25L, -0.25L, 0.125L}) {
    const long double centre = acosl(power);
    for (int i = -3000; i <= 3000; ++i) arguments.push_back(centre + i * 0x1p-62L);
  }
  // cos x = 1 - 2^-54, the midpoint below 1, at x = 2^-26.5.
  for (int i = -3000; i <= 3000; ++i) arguments.push_back(0x1.6a09e667f3bcc908p-27L + i * 0x1p-90L);
  std::size_t told = 0;
  for (const long double x : arguments) {
    double value = 0.0;
    if (!cosineRoundedTo64(x, value)) continue;
    ++told;
    ASSERT_EQ(value, static_cast<double>(cosl(x))) << static_cast<double>(x);
    if (x > 0.0L) {
      ASSERT_EQ(value, static_cast<double>(cosl(-x)));
    }
  }
  EXPECT_GT(told, arguments.size() * 95 / 100);
  double value = 0.0;
  for (const long double x : {4.0000001L, -5.0L, 1.0E10L, static_cast<long double>(NAN)}) {
    EXPECT_FALSE(cosineRoundedTo64(x, value)) << static_cast<double>(x);
  }
}

// The transform's fast cosine stays within 2^-62 (two units of the format
// at 1) of the library's extended cosine: random arguments over its whole
// range, every argument the transforms of the exact path's lengths make
// (multiples of 2 pi over the sample count, with the 32-bit 2 pi), and runs
// of neighbouring extended reals around multiples of pi/2 and pi/4, near
// and far (where the reduction cancels most and where it chooses between
// two quarters).
TEST(FastCosine, StaysWithinTwoUnitsOfOneOfTheLibraryCosine) {
  std::vector<long double> arguments;
  std::mt19937_64 random(23);
  for (const long double top : {4.0L, 1000.0L, 16777216.0L}) {
    std::uniform_real_distribution<long double> anywhere(-top, top);
    for (int i = 0; i < 100000; ++i) arguments.push_back(anywhere(random));
  }
  for (const int count : {2, 3, 16, 51, 128, 200}) {
    const double w = static_cast<double>(static_cast<long double>(6.2831855f) / static_cast<float>(2 * count - 1));
    for (int m = 0; m <= (count - 1) * (count - 1); ++m) arguments.push_back(static_cast<long double>(m) * w);
  }
  constexpr long double quarterPi = 0.785398163397448309616L;
  for (const long double multiple : {1.0L, 2.0L, 3.0L, 4.0L, 5.0L, 127.0L, 4097.0L, 1000001.0L, 21000000.0L}) {
    for (int i = -500; i <= 500; ++i) arguments.push_back(multiple * quarterPi + i * 0x1p-62L * multiple);
  }
  for (const long double x : arguments) {
    long double value = 0.0L;
    ASSERT_TRUE(fastCosine(x, value)) << static_cast<double>(x);
    ASSERT_LE(fabsl(value - cosl(x)), 0x1p-62L) << static_cast<double>(x);
  }
  long double value = 0.0L;
  for (const long double x : {16777216.5L, -1.0E10L, static_cast<long double>(INFINITY), static_cast<long double>(NAN)}) {
    EXPECT_FALSE(fastCosine(x, value)) << static_cast<double>(x);
  }
}

// A value is rounded to 32 bits only where everything within the bound of
// it rounds the same way: off a midpoint by more than the bound, on either
// side; below a power of two, where the spacing halves; never where the
// spacing is not the normal one or the value is not finite.
TEST(FastCosine, RoundsTo32BitsOnlyWhereTheBoundCannotCrossAMidpoint) {
  const long double one = 1.0L, unit = 0x1p-23L;  // 32-bit spacing above 1
  struct Case {
    long double v, bound;
    bool certain;
    float rounded;
  };
  const Case cases[] = {
      {one + 0.25L * unit, 0x1p-30L, true, 1.0f},
      {one + 0.5L * unit - 0x1p-29L, 0x1p-30L, true, 1.0f},        // clear of the midpoint above by twice the bound
      {one + 0.5L * unit - 0x1p-31L, 0x1p-30L, false, 0.0f},       // within the bound of it
      {one + 0.5L * unit + 0x1p-31L, 0x1p-30L, false, 0.0f},       // just past it, still within
      {one + 0.5L * unit + 0x1p-29L, 0x1p-30L, true, 1.0f + 0x1p-23f},
      {one - 0.25L * unit + 0x1p-30L, 0x1p-32L, true, 1.0f},       // below 1: half the spacing
      {one - 0.25L * unit + 0x1p-31L, 0x1p-30L, false, 0.0f},      // near the finer midpoint below 1
      {one - 0.25L * unit - 0x1p-29L, 0x1p-30L, true, 1.0f - 0x1p-24f},
      {-(one + 0.25L * unit), 0x1p-30L, true, -1.0f},
      {-(one + 0.5L * unit + 0x1p-31L), 0x1p-30L, false, 0.0f},
      {3.0L, 0.0L, true, 3.0f},
      {0x1p-101L, 0.0L, false, 0.0f},
      {0x1p101L, 0.0L, false, 0.0f},
      {static_cast<long double>(INFINITY), 0.0L, false, 0.0f},
      {static_cast<long double>(NAN), 0.0L, false, 0.0f},
      {one, static_cast<long double>(NAN), false, 0.0f},
  };
  for (const Case& c : cases) {
    float rounded = 0.0f;
    EXPECT_EQ(certainRound32(c.v, c.bound, rounded), c.certain) << static_cast<double>(c.v);
    if (c.certain) {
      EXPECT_EQ(rounded, c.rounded) << static_cast<double>(c.v);
      // What it stands for: the rounding of every value within the bound.
      EXPECT_EQ(static_cast<float>(c.v - c.bound), c.rounded);
      EXPECT_EQ(static_cast<float>(c.v + c.bound), c.rounded);
    }
  }
}

}  // namespace
