// The exchange with its errors computed ahead on the pool against the
// exchange computing each error as its search walks: a grid point whose
// error faults changes nothing in an iteration whose search does not read
// it, and ends the design exactly where the walk first reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "parallel/worker_pool.h"
#include "remez/exchange.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

struct ExchangeRun {
  EngineOutcome outcome = EngineOutcome::Completed;
  std::unique_ptr<ExchangeTrace> trace = std::make_unique<ExchangeTrace>();
  std::unique_ptr<GridProblem> problem;
};

// threads 1 is the walk computing every error itself; more spreads every
// iteration's errors over the threads, however small the grid.
ExchangeRun exchange(const GridProblem& start, std::int32_t threads) {
  ExchangeRun run;
  run.problem = std::make_unique<GridProblem>(start);
  WorkerPool pool(threads, 1);
  run.outcome = runExchange(*run.problem, iterationLimit, *run.trace, pool);
  return run;
}

bool sameDesign(const ExchangeRun& a, const ExchangeRun& b) {
  const GridProblem& p = *a.problem;
  const GridProblem& q = *b.problem;
  if (a.outcome != b.outcome || a.trace->end != b.trace->end) return false;
  if (a.trace->deviationCount != b.trace->deviationCount) return false;
  for (int k = 1; k <= a.trace->deviationCount; ++k) {
    if (a.trace->deviations[k] != b.trace->deviations[k]) return false;
  }
  if (a.outcome != EngineOutcome::Completed) return true;
  if (p.deviation != q.deviation || p.iterationCount != q.iterationCount) return false;
  for (int j = 1; j <= p.cosineCount + 1; ++j) {
    if (p.extremalIndices[j] != q.extremalIndices[j]) return false;
  }
  for (int j = 1; j <= p.cosineCount; ++j) {
    if (p.cosineCoefficients[j] != q.cosineCoefficients[j]) return false;
  }
  return true;
}

TEST(ExchangeErrorsAhead, EveryGridPointPoisonedInTurnGivesTheWalksResult) {
  const auto start = preparedProblem(makeSpec(21, 1, 8, {{0.0, 0.2, 1, 1}, {0.28, 0.5, 0, 4}}));
  const ExchangeRun clean = exchange(*start, 1);
  ASSERT_EQ(clean.outcome, EngineOutcome::Completed);
  ASSERT_TRUE(sameDesign(exchange(*start, 4), clean));

  // A converged design's last search reads every grid point, so each
  // poisoned point ends the design; where the walk first reads it in a later
  // iteration, the earlier iterations computed its faulting error ahead
  // without reading it.
  int endedInTheFirstIteration = 0, endedLater = 0;
  for (int l = 1; l <= start->gridCount; ++l) {
    // Its weighted error overflows 32 bits wherever it is formed.
    auto poisoned = std::make_unique<GridProblem>(*start);
    poisoned->gridDesired[l] = 1.0E300;
    const ExchangeRun walk = exchange(*poisoned, 1);
    const ExchangeRun ahead = exchange(*poisoned, 4);
    EXPECT_TRUE(sameDesign(ahead, walk)) << "grid point " << l;
    if (walk.outcome != EngineOutcome::BrokeDownInRounding) continue;
    ++(walk.trace->deviationCount == 1 ? endedInTheFirstIteration : endedLater);
  }
  EXPECT_GT(endedInTheFirstIteration, 0);
  EXPECT_GT(endedLater, 0);
}

// A 32-tap highpass with its passband value scaled up until the design breaks
// down: only in the cosine transform of the coefficient recovery after the
// last iteration, or in the search of the first; the transform's sums formed
// on the threads too.
TEST(ExchangeErrorsAhead, BreakdownsOfScaledDesignsAsInOnePass) {
  struct Case {
    float value;
    EngineOutcome outcome;
    int deviationLines;
  };
  const Case cases[] = {{1.0E36f, EngineOutcome::Completed, 4},
                        {2.0E37f, EngineOutcome::BrokeDownInRounding, 4},
                        {3.0E38f, EngineOutcome::BrokeDownInRounding, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto start = preparedProblem(makeSpec(32, 1, 16, {{0.0, 0.125, 0, 1}, {0.1875, 0.5, c.value, 1}}));
    const ExchangeRun walk = exchange(*start, 1);
    EXPECT_EQ(walk.outcome, c.outcome);
    EXPECT_EQ(walk.trace->deviationCount, c.deviationLines);
    EXPECT_TRUE(sameDesign(exchange(*start, 4), walk));
  }
}

// Two extremal points on one grid point: a Lagrange weight divides by zero
// before the first deviation is formed.
TEST(ExchangeErrorsAhead, CoincidentExtremalPointsBreakDownBeforeTheFirstDeviation) {
  auto start = preparedProblem(makeSpec(21, 1, 8, {{0.0, 0.2, 1, 1}, {0.28, 0.5, 0, 4}}));
  start->extremalIndices[2] = start->extremalIndices[1];
  const ExchangeRun walk = exchange(*start, 1);
  EXPECT_EQ(walk.outcome, EngineOutcome::BrokeDownInRounding);
  EXPECT_EQ(walk.trace->deviationCount, 0);
  EXPECT_TRUE(sameDesign(exchange(*start, 4), walk));
}

}  // namespace
