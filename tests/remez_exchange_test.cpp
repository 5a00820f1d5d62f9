// The exchange iteration and the coefficient recovery on prepared problems.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "io/units.h"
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
EngineOutcome exchange(GridProblem& p) {
  WorkerPool pool(availableThreadCount());
  return runExchange(p, 6, pool);
}

std::unique_ptr<GridProblem> prepared(DesignSpec request) {
  auto p = std::make_unique<GridProblem>();
  double pi = 0.0;
  setPi(*p, pi);
  ProblemShape shape{};
  HookState hooks{};
  EXPECT_EQ(setUpProblem(request, *p, shape, hooks), EngineOutcome::Completed);
  return p;
}

std::vector<double> deviationLines(const std::string& console) {
  std::vector<double> values;
  for (size_t at = console.find("DEVIATION ="); at != std::string::npos; at = console.find("DEVIATION =", at + 1)) {
    values.push_back(std::stod(console.substr(at + 11, 21)));
  }
  return values;
}

TEST(Exchange, HilbertDesignIsThePositiveWeightDesignWithTheDeviationSignFlipped) {
  for (int length : {31, 30}) {
    SCOPED_TRACE(length);
    auto hilbert = prepared(makeSpec(length, 3, 16, {{0.05, length % 2 ? 0.45 : 0.5, 1, 1}}));
    auto positive = std::make_unique<GridProblem>(*hilbert);
    for (int j = 1; j <= positive->gridCount; ++j) positive->gridWeight[j] = -positive->gridWeight[j];
    std::string hilbertConsole, positiveConsole;
    EngineOutcome a = EngineOutcome::Completed, b = EngineOutcome::Completed;
    runQuietly([&] { a = exchange(*hilbert); }, &hilbertConsole);
    runQuietly([&] { b = exchange(*positive); }, &positiveConsole);
    ASSERT_EQ(a, EngineOutcome::Completed);
    ASSERT_EQ(b, EngineOutcome::Completed);
    EXPECT_EQ(hilbert->deviation, positive->deviation);
    EXPECT_EQ(hilbert->iterationCount, positive->iterationCount);
    for (int j = 1; j <= hilbert->cosineCount; ++j) {
      EXPECT_EQ(hilbert->cosineCoefficients[j], positive->cosineCoefficients[j]) << j;
    }
    for (int j = 1; j <= hilbert->cosineCount + 1; ++j) {
      EXPECT_EQ(hilbert->extremalIndices[j], positive->extremalIndices[j]) << j;
    }
    const std::vector<double> h = deviationLines(hilbertConsole), q = deviationLines(positiveConsole);
    ASSERT_EQ(h.size(), static_cast<size_t>(hilbert->iterationCount));
    ASSERT_EQ(q.size(), h.size());
    for (size_t i = 0; i < h.size(); ++i) EXPECT_EQ(h[i], -q[i]) << i;
  }
}

TEST(Exchange, AnExtremalPointOfWeightZeroEndsTheDesignBeforeItsDeviationLine) {
  auto p = prepared(makeSpec(21, 1, 16, {{0.0, 0.2, 1, 1}, {0.3, 0.5, 0, 0}}));
  std::string console;
  EngineOutcome outcome = EngineOutcome::Completed;
  runQuietly([&] { outcome = exchange(*p); }, &console);
  EXPECT_EQ(outcome, EngineOutcome::ZeroWeight);
  EXPECT_EQ(console.find("DEVIATION"), std::string::npos);
}

TEST(Exchange, ABandOfWeightZeroThatTheSetNeverVisitsDesignsNormally) {
  // A one-point band at 0.25 between the first guess's points 81 and 97.
  auto p = prepared(makeSpec(21, 1, 16, {{0.0, 0.2, 1, 1}, {0.25, 0.25, 0.5, 0}, {0.3, 0.5, 0, 1}}));
  int zeroWeightPoint = 0;
  for (int j = 1; j <= p->gridCount; ++j) {
    if (p->gridWeight[j] == 0.0f) zeroWeightPoint = j;
  }
  for (int j = 1; j <= p->cosineCount + 1; ++j) ASSERT_NE(p->extremalIndices[j], zeroWeightPoint);
  EngineOutcome outcome = EngineOutcome::ZeroWeight;
  runQuietly([&] { outcome = exchange(*p); });
  EXPECT_EQ(outcome, EngineOutcome::Completed);
  EXPECT_GT(p->deviation, 0.0);
  EXPECT_LE(p->iterationCount, iterationLimit);
}

TEST(Exchange, NonConvergenceNoticeGoesToTheListingUnit) {
  ScratchDir dir;
  const std::string listing = dir.file("notice.lst");
  ChildRun run = runInChild([&] {
    openUnit(6, listing, OpenStatus::New);
    reportNonConvergence(6, 7);
    closeAllUnits();
  });
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(readFile(listing), crlf(" ************ FAILURE TO CONVERGE **********\n"
                                    " PROBABLE CAUSE IS MACHINE ROUNDING ERROR\n"
                                    " NUMBER OF ITERATIONS =   7\n"
                                    " IF THE NUMBER OF ITERATIONS EXCEEDS 3,\n"
                                    " THE DESIGN MAY BE CORRECT. CHECK FREQUENCY RESPONSE.\n"));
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
  recoverCoefficients(*p);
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
