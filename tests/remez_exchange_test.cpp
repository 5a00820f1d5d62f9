// The exchange iteration on prepared problems.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "remez/exchange.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

// The exchange on as many threads as FIRDESIGN_THREADS asks for, as in a
// program run.
EngineOutcome exchange(GridProblem& problem, ExchangeTrace& trace) {
  WorkerPool pool(availableThreadCount());
  return runExchange(problem, iterationLimit, trace, pool);
}

TEST(Exchange, HilbertDesignIsThePositiveWeightDesignWithTheDeviationSignFlipped) {
  for (int length : {31, 30}) {
    SCOPED_TRACE(length);
    // An antisymmetric filter of odd length is zero at 0.5, so length 31 stops its band at 0.45,
    // while length 30 can run to the edge.
    auto hilbert = preparedProblem(makeSpec(length, 3, 16, {{0.05, length % 2 ? 0.45 : 0.5, 1, 1}}));
    // Copied before either run, because the exchange changes its problem in place; the two then
    // differ only in the sign of their weights.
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
    // One deviation is recorded per iteration here, and equal counts let the loop below index both
    // traces.
    ASSERT_EQ(h->deviationCount, hilbert->iterationCount);
    ASSERT_EQ(q->deviationCount, h->deviationCount);
    // The recorded deviations carry the sign of the weights, although the final deviation fields
    // compared equal above.
    for (int i = 1; i <= h->deviationCount; ++i) EXPECT_EQ(h->deviations[i], -q->deviations[i]) << i;
  }
}

TEST(Exchange, AnExtremalPointOfWeightZeroEndsTheDesignBeforeItsDeviationLine) {
  // The first guess ends on the last grid point, which lies in the second band, so a weight of 0
  // is met in the first iteration.
  auto p = preparedProblem(makeSpec(21, 1, 16, {{0.0, 0.2, 1, 1}, {0.3, 0.5, 0, 0}}));
  auto trace = std::make_unique<ExchangeTrace>();
  EXPECT_EQ(exchange(*p, *trace), EngineOutcome::ZeroWeight);
  EXPECT_EQ(trace->deviationCount, 0);
  EXPECT_EQ(trace->end, ExchangeEnd::Interrupted);
}

TEST(Exchange, ABandOfWeightZeroThatTheSetNeverVisitsDesignsNormally) {
  // A one-point band at 0.25 between the first guess's points 81 and 97.
  auto p = preparedProblem(makeSpec(21, 1, 16, {{0.0, 0.2, 1, 1}, {0.25, 0.25, 0.5, 0}, {0.3, 0.5, 0, 1}}));
  // The band widths sum to 0.4, so the spacing is 0.4 / (16 * 11) = 1/440; the first band takes
  // about 88 steps, which puts the lone point near index 90.
  int zeroWeightPoint = 0;
  for (int j = 1; j <= p->gridCount; ++j) {
    if (p->gridWeight[j] == 0.0f) zeroWeightPoint = j;
  }
  // Checks the premise on the first guess only; an extremal point there would end the run as
  // ZeroWeight.
  for (int j = 1; j <= p->cosineCount + 1; ++j) ASSERT_NE(p->extremalIndices[j], zeroWeightPoint);
  auto trace = std::make_unique<ExchangeTrace>();
  EXPECT_EQ(exchange(*p, *trace), EngineOutcome::Completed);
  EXPECT_GT(p->deviation, 0.0);
  EXPECT_LE(p->iterationCount, iterationLimit);
}

}  // namespace
