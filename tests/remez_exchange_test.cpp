// The exchange iteration and the coefficient recovery on prepared problems.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "remez/coefficient_recovery.h"
#include "remez/exchange.h"
#include "remez/lagrange.h"
#include "remez/problem_setup.h"
#include "tests/engine_fixture.h"

namespace {

// The exchange on as many threads as FIRDESIGN_THREADS asks for, as in a
// program run.
EngineOutcome exchange(GridProblem& problem, ExchangeTrace& trace) {
  WorkerPool pool(availableThreadCount());
  return runExchange(problem, iterationLimit, trace, pool);
}

std::unique_ptr<GridProblem> prepared(DesignSpec request) {
  auto p = std::make_unique<GridProblem>();
  double pi = 0.0;
  setPi(*p, pi);
  ProblemShape shape{};
  EXPECT_EQ(setUpProblem(request, builtInPointFunctions(request), *p, shape), EngineOutcome::Completed);
  return p;
}

TEST(Exchange, HilbertDesignIsThePositiveWeightDesignWithTheDeviationSignFlipped) {
  for (int length : {31, 30}) {
    SCOPED_TRACE(length);
    auto hilbert = prepared(makeSpec(length, 3, 16, {{0.05, length % 2 ? 0.45 : 0.5, 1, 1}}));
    auto positive = std::make_unique<GridProblem>(*hilbert);
    for (int j = 1; j <= positive->gridCount; ++j) positive->gridWeight[j] = -positive->gridWeight[j];
    auto h = std::make_unique<ExchangeTrace>(), q = std::make_unique<ExchangeTrace>();
    ASSERT_EQ(exchange(*hilbert, *h), EngineOutcome::Completed);
    ASSERT_EQ(exchange(*positive, *q), EngineOutcome::Completed);
    EXPECT_EQ(hilbert->deviation, positive->deviation);
    EXPECT_EQ(hilbert->iterationCount, positive->iterationCount);
    for (int j = 1; j <= hilbert->cosineCount; ++j) {
      EXPECT_EQ(hilbert->cosineCoefficients[j], positive->cosineCoefficients[j]) << j;
    }
    for (int j = 1; j <= hilbert->cosineCount + 1; ++j) {
      EXPECT_EQ(hilbert->extremalIndices[j], positive->extremalIndices[j]) << j;
    }
    EXPECT_EQ(h->end, ExchangeEnd::Converged);
    ASSERT_EQ(h->deviationCount, hilbert->iterationCount);
    ASSERT_EQ(q->deviationCount, h->deviationCount);
    for (int i = 1; i <= h->deviationCount; ++i) EXPECT_EQ(h->deviations[i], -q->deviations[i]) << i;
  }
}

TEST(Exchange, AnExtremalPointOfWeightZeroEndsTheDesignBeforeItsDeviationLine) {
  auto p = prepared(makeSpec(21, 1, 16, {{0.0, 0.2, 1, 1}, {0.3, 0.5, 0, 0}}));
  auto trace = std::make_unique<ExchangeTrace>();
  EXPECT_EQ(exchange(*p, *trace), EngineOutcome::ZeroWeight);
  EXPECT_EQ(trace->deviationCount, 0);
  EXPECT_EQ(trace->end, ExchangeEnd::Interrupted);
}

TEST(Exchange, ABandOfWeightZeroThatTheSetNeverVisitsDesignsNormally) {
  // A one-point band at 0.25 between the first guess's points 81 and 97.
  auto p = prepared(makeSpec(21, 1, 16, {{0.0, 0.2, 1, 1}, {0.25, 0.25, 0.5, 0}, {0.3, 0.5, 0, 1}}));
  int zeroWeightPoint = 0;
  for (int j = 1; j <= p->gridCount; ++j) {
    if (p->gridWeight[j] == 0.0f) zeroWeightPoint = j;
  }
  for (int j = 1; j <= p->cosineCount + 1; ++j) ASSERT_NE(p->extremalIndices[j], zeroWeightPoint);
  auto trace = std::make_unique<ExchangeTrace>();
  EXPECT_EQ(exchange(*p, *trace), EngineOutcome::Completed);
  EXPECT_GT(p->deviation, 0.0);
  EXPECT_LE(p->iterationCount, iterationLimit);
}

// Extremal points at the given frequencies carrying the values of a known
// cosine series of cosineCount terms; the recovery must give its
// coefficients back.
void expectSeriesRecovered(const std::vector<double>& frequencies, const std::vector<double>& series, double lastGrid) {
  auto p = std::make_unique<GridProblem>();
  double pi = 0.0;
  setPi(*p, pi);
  const int count = static_cast<int>(series.size());
  const int n = count + 1;
  ASSERT_EQ(static_cast<int>(frequencies.size()), n);
  p->cosineCount = count;
  p->gridCount = 2;
  p->grid[1] = frequencies.front();
  p->grid[2] = lastGrid;
  for (int j = 1; j <= n; ++j) {
    const double f = frequencies[j - 1];
    p->abscissae[j] = static_cast<double>(cosl(static_cast<long double>(p->twoPi) * f));
    double value = 0.0;
    for (int i = 1; i <= count; ++i) value += series[i - 1] * std::cos(2 * M_PI * (i - 1) * f);
    p->ordinates[j] = value;
  }
  const int stride = (count - 1) / 15 + 1;
  for (int j = 1; j <= n; ++j) p->lagrangeWeights[j] = lagrangeWeight(*p, j, n, stride);
  const float firstFrequency = static_cast<float>(p->grid[1]);
  WorkerPool pool(availableThreadCount());
  recoverCoefficients(*p, pool);
  for (int i = 1; i <= count; ++i) EXPECT_NEAR(p->cosineCoefficients[i], series[i - 1], 2e-5) << i;
  if (count <= 3) {
    EXPECT_EQ(p->cosineCoefficients[count + 1], 0.0f);
    EXPECT_EQ(p->cosineCoefficients[count + 2], 0.0f);
  }
  EXPECT_EQ(p->grid[1], static_cast<double>(firstFrequency));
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
    expectSeriesRecovered({0.05, 0.1, 0.16, 0.22, 0.28, 0.34, 0.4, 0.45}, {0.3, 0.2, -0.1, 0.05, 0.02, -0.01, 0.004},
                          0.45);
  }
}

}  // namespace
