// The coefficient recovery: the cosine series through the values at the
// extremal points, on the unmapped and the mapped path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "remez/coefficient_recovery.h"
#include "remez/lagrange.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

// Extremal points at the given frequencies carrying the values of a known
// cosine series of cosineCount terms; the recovery must give its
// coefficients back.
void expectSeriesRecovered(const std::vector<double>& frequencies, const std::vector<double>& series, double lastGrid) {
  auto p = std::make_unique<GridProblem>();
  double pi = 0.0;
  setPi(*p, pi);
  const int count = static_cast<int>(series.size());
  // One more point than terms, so the values overdetermine the series by one: seven coefficients
  // need eight frequencies.
  const int n = count + 1;
  ASSERT_EQ(static_cast<int>(frequencies.size()), n);
  p->cosineCount = count;
  p->gridCount = 2;
  p->grid[1] = frequencies.front();
  p->grid[2] = lastGrid;
  // The problem's arrays are filled from index 1, the vectors from 0, hence the j - 1 and i - 1.
  for (int j = 1; j <= n; ++j) {
    const double f = frequencies[j - 1];
    p->abscissae[j] = static_cast<double>(cosl(static_cast<long double>(p->twoPi) * f));
    double value = 0.0;
    // Term i is a cosine of i - 1 times the frequency, so series[0] is the constant term.
    for (int i = 1; i <= count; ++i) value += series[i - 1] * std::cos(2 * M_PI * (i - 1) * f);
    p->ordinates[j] = value;
  }
  // Integer division gives 1 for up to 15 terms and 2 from 16; each case below gets 1.
  const int stride = (count - 1) / 15 + 1;
  // A separate loop, because the weights depend on the abscissae of all n points.
  for (int j = 1; j <= n; ++j) p->lagrangeWeights[j] = lagrangeWeight(*p, j, n, stride);
  // Taken before the recovery, which must leave grid[1] rounded to 32 bits; 0.1 changes in that
  // rounding, 0.0 does not.
  const float firstFrequency = static_cast<float>(p->grid[1]);
  WorkerPool pool(availableThreadCount());
  recoverCoefficients(*p, pool);
  for (int i = 1; i <= count; ++i) EXPECT_NEAR(p->cosineCoefficients[i], series[i - 1], 2e-5) << i;
  if (count <= 3) {
    EXPECT_EQ(p->cosineCoefficients[count + 1], 0.0f);
    EXPECT_EQ(p->cosineCoefficients[count + 2], 0.0f);
  }
  EXPECT_EQ(p->grid[1], static_cast<double>(firstFrequency));
  // The entry past the last point must hold -2, a value no cosine can take.
  EXPECT_EQ(p->abscissae[n + 1], -2.0);
}

TEST(CoefficientRecovery, GivesBackTheCosineSeriesThroughTheExtremalValues) {
  {
    SCOPED_TRACE("one cosine function");
    expectSeriesRecovered({0.1, 0.4}, {0.75}, 0.4);
  }
  {
    SCOPED_TRACE("three functions on a narrow grid use no map");
    expectSeriesRecovered({0.1, 0.15, 0.2, 0.25}, {0.5, -0.25, 0.125}, 0.25);
  }
  {
    SCOPED_TRACE("a grid from 0 to 0.5 uses no map");
    expectSeriesRecovered({0.0, 0.06, 0.13, 0.2, 0.28, 0.35, 0.43, 0.5}, {0.3, 0.2, -0.1, 0.05, 0.02, -0.01, 0.004},
                          0.5);
  }
  {
    SCOPED_TRACE("a grid ending at 0.45 goes through the map");
    // Same series as the unmapped case above, so only the frequencies differ.
    expectSeriesRecovered({0.05, 0.1, 0.16, 0.22, 0.28, 0.34, 0.4, 0.45}, {0.3, 0.2, -0.1, 0.05, 0.02, -0.01, 0.004},
                          0.45);
  }
}

}  // namespace
