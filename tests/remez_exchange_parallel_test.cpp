// The exchange with its errors computed ahead on the pool against the
// exchange computing each error as its search walks: a grid point whose
// error faults changes nothing in an iteration whose search does not read
// it, and ends the design exactly where the walk first reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/fault_guard.h"
#include "parallel/worker_pool.h"
#include "remez/exchange.h"
#include "remez/problem_setup.h"
#include "tests/engine_fixture.h"

namespace {

struct ExchangeRun {
  bool faulted = false;
  EngineOutcome outcome = EngineOutcome::Completed;
  std::string console;
  std::unique_ptr<GridProblem> problem;
};

// threads 1 is the walk computing every error itself; more spreads every
// iteration's errors over the threads, however small the grid.
ExchangeRun exchange(const GridProblem& start, std::int32_t threads) {
  ExchangeRun run;
  run.problem = std::make_unique<GridProblem>(start);
  WorkerPool pool(threads, 1);
  auto body = [&] { run.outcome = runExchange(*run.problem, 6, pool); };
  runQuietly([&] { run.faulted = !runGuarded(body); }, &run.console);
  // The end of the line an earlier run left open is not this run's.
  if (run.console.rfind("\r\n", 0) == 0) run.console.erase(0, 2);
  return run;
}

int deviationLines(const std::string& console) {
  int lines = 0;
  for (size_t at = console.find("DEVIATION"); at != std::string::npos; at = console.find("DEVIATION", at + 1)) ++lines;
  return lines;
}

bool sameDesign(const ExchangeRun& a, const ExchangeRun& b) {
  const GridProblem& p = *a.problem;
  const GridProblem& q = *b.problem;
  if (a.faulted != b.faulted || a.outcome != b.outcome || a.console != b.console) return false;
  if (a.faulted) return true;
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
  auto start = std::make_unique<GridProblem>();
  double pi = 0.0;
  setPi(*start, pi);
  ProblemShape shape{};
  HookState hooks{};
  DesignSpec request = makeSpec(21, 1, 8, {{0.0, 0.2, 1, 1}, {0.28, 0.5, 0, 4}});
  ASSERT_EQ(setUpProblem(request, *start, shape, hooks), EngineOutcome::Completed);
  const ExchangeRun clean = exchange(*start, 1);
  ASSERT_FALSE(clean.faulted);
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
    if (!walk.faulted) continue;
    ++(deviationLines(walk.console) == 1 ? endedInTheFirstIteration : endedLater);
  }
  EXPECT_GT(endedInTheFirstIteration, 0);
  EXPECT_GT(endedLater, 0);
}

}  // namespace
