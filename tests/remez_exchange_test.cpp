// The exchange iteration on prepared problems.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "io/units.h"
#include "remez/exchange.h"
#include "remez/problem_setup.h"
#include "tests/engine_fixture.h"

namespace {

std::unique_ptr<GridProblem> prepared(DesignSpec request) {
  auto p = std::make_unique<GridProblem>();
  double pi = 0.0;
  setPi(*p, pi);
  ProblemShape shape{};
  HookState hooks{};
  EXPECT_EQ(setUpProblem(request, *p, shape, hooks), EngineOutcome::Completed);
  return p;
}

std::vector<double> deviationValues(const std::string& console) {
  std::vector<double> values;
  for (const std::string& line : deviationLines(console)) values.push_back(std::stod(line.substr(11)));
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
    runQuietly([&] { a = runExchange(*hilbert, 6); }, &hilbertConsole);
    runQuietly([&] { b = runExchange(*positive, 6); }, &positiveConsole);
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
    const std::vector<double> h = deviationValues(hilbertConsole), q = deviationValues(positiveConsole);
    ASSERT_EQ(h.size(), static_cast<size_t>(hilbert->iterationCount));
    ASSERT_EQ(q.size(), h.size());
    for (size_t i = 0; i < h.size(); ++i) EXPECT_EQ(h[i], -q[i]) << i;
  }
}

TEST(Exchange, AnExtremalPointOfWeightZeroEndsTheDesignBeforeItsDeviationLine) {
  auto p = prepared(makeSpec(21, 1, 16, {{0.0, 0.2, 1, 1}, {0.3, 0.5, 0, 0}}));
  std::string console;
  EngineOutcome outcome = EngineOutcome::Completed;
  runQuietly([&] { outcome = runExchange(*p, 6); }, &console);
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
  runQuietly([&] { outcome = runExchange(*p, 6); });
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

}  // namespace
