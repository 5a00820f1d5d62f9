// The approximation problem on the dense grid: the grid construction, the
// capacity check, the first guess and the set-ups the engine refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "io/narrowing.h"
#include "remez/problem_setup.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

struct PreparedGrid {
  DesignSpec request;
  std::unique_ptr<GridProblem> problem = std::make_unique<GridProblem>();
  ProblemShape shape{};
  EngineOutcome outcome = EngineOutcome::Completed;

  explicit PreparedGrid(const DesignSpec& s) : request(s) {
    double pi = 0.0;
    setPi(*problem, pi);
    outcome = setUpProblem(request, builtInPointFunctions(request), *problem, shape);
  }
  const double* grid() const { return problem->grid; }
  int gridCount() const { return problem->gridCount; }
};

TEST(GridSetUp, SymmetryClassAndCosineCount) {
  struct Case {
    int length, type;
    int antisymmetric, oddLength, cosineCount;
  } cases[] = {
      {31, 1, 0, 1, 16}, {32, 1, 0, 0, 16},   {31, 2, 1, 1, 15},
      {32, 3, 1, 0, 16}, {400, 1, 0, 0, 200}, {399, 1, 0, 1, 200},
  };
  for (const Case& c : cases) {
    PreparedGrid s(makeSpec(c.length, c.type, 8, {{0.05, 0.2, 1, 1}, {0.3, 0.45, 0, 1}}));
    SCOPED_TRACE(c.length * 10 + c.type);
    ASSERT_EQ(s.outcome, EngineOutcome::Completed);
    EXPECT_EQ(s.shape.antisymmetric, c.antisymmetric);
    EXPECT_EQ(s.shape.oddLength, c.oddLength);
    EXPECT_EQ(s.problem->cosineCount, c.cosineCount);
    // The first guess spans the grid: cosineCount + 1 points from 1 to gridCount.
    EXPECT_EQ(s.problem->extremalIndices[1], 1);
    EXPECT_EQ(s.problem->extremalIndices[c.cosineCount + 1], s.gridCount());
  }
}

TEST(GridSetUp, BandsAscendAndEndOnTheirUpperEdgeRoundedTo32Bits) {
  // Touching bands at an edge exact in 32 bits (0.25) and at one that is not
  // (0.3): two points at that frequency, the first rounded to 32 bits.
  PreparedGrid s(makeSpec(21, 1, 16, {{0.0, 0.25, 1, 1}, {0.25, 0.3, 1, 1}, {0.3, 0.5, 0, 1}}));
  ASSERT_EQ(s.outcome, EngineOutcome::Completed);
  const double spacing = s.shape.gridSpacing;
  EXPECT_DOUBLE_EQ(spacing, 0.5 / (16 * 11));
  int firstOfBand[4] = {1, 0, 0, 0};
  int b = 1;
  for (int j = 2; j <= s.gridCount(); ++j) {
    if (s.grid()[j] <= s.grid()[j - 1]) firstOfBand[++b] = j;
  }
  ASSERT_EQ(b, 3);
  EXPECT_EQ(s.grid()[firstOfBand[2] - 1], 0.25);
  EXPECT_EQ(s.grid()[firstOfBand[2]], 0.25);
  EXPECT_EQ(s.grid()[firstOfBand[3] - 1], static_cast<double>(0.3f));
  EXPECT_EQ(s.grid()[firstOfBand[3]], 0.3);
  EXPECT_NE(0.3, static_cast<double>(0.3f));
  EXPECT_EQ(s.grid()[s.gridCount()], 0.5);
  // Inside a band each point is the previous one, rounded to 32 bits, plus
  // the spacing; the last one is moved onto the edge.
  for (int j = 2; j < firstOfBand[2] - 1; ++j) {
    const long double previous = round32(s.grid()[j - 1]);
    EXPECT_EQ(s.grid()[j], round64(previous + spacing));
  }
}

TEST(GridSetUp, BandOfExactMultipleOfTheSpacingEndsWithOnePointAtItsEdge) {
  // Length 7: cosineCount 4; density 16 gives a spacing of 1/256 exactly.
  PreparedGrid s(makeSpec(7, 1, 16, {{0.0, 0.25, 1, 1}}));
  ASSERT_EQ(s.outcome, EngineOutcome::Completed);
  ASSERT_EQ(s.shape.gridSpacing, 1.0 / 256);
  ASSERT_EQ(s.gridCount(), 65);
  EXPECT_EQ(s.grid()[64], 63.0 / 256);
  EXPECT_EQ(s.grid()[65], 0.25);
}

TEST(GridSetUp, BandNarrowerThanTheSpacingIsOnePointAtItsUpperEdge) {
  for (double width : {0.0, 0.001}) {
    SCOPED_TRACE(width);
    PreparedGrid s(makeSpec(11, 1, 16, {{0.0, 0.2, 1, 1}, {0.3, 0.3 + width, 0, 1}, {0.4, 0.5, 0, 1}}));
    ASSERT_EQ(s.outcome, EngineOutcome::Completed);
    int j = 1;
    while (s.grid()[j] < 0.3) ++j;
    EXPECT_EQ(s.grid()[j], round32(0.3 + width));
    EXPECT_EQ(s.grid()[j + 1], 0.4);
  }
}

TEST(GridSetUp, AntisymmetricFirstPointIsTheSpacingInsteadOfZero) {
  for (int type : {2, 3}) {
    PreparedGrid s(makeSpec(20, type, 16, {{0.0, 0.5, 1, 1}}));
    ASSERT_EQ(s.outcome, EngineOutcome::Completed);
    EXPECT_EQ(s.grid()[1], s.shape.gridSpacing);
  }
  PreparedGrid symmetric(makeSpec(20, 1, 16, {{0.0, 0.5, 1, 1}}));
  EXPECT_EQ(symmetric.grid()[1], 0.0);
}

TEST(GridSetUp, LastPointNearHalfIsDroppedWhereTheFilterMustVanishThere) {
  // Even symmetric and odd antisymmetric filters are zero at 0.5.
  struct Case {
    int length, type;
    bool dropped;
  } cases[] = {{20, 1, true}, {21, 1, false}, {21, 2, true}, {20, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length * 10 + c.type);
    PreparedGrid s(makeSpec(c.length, c.type, 16, {{0.1, 0.5, 1, 1}}));
    ASSERT_EQ(s.outcome, EngineOutcome::Completed);
    EXPECT_EQ(s.grid()[s.gridCount()] == 0.5, !c.dropped);
  }
  // Only a point beyond 0.5 - spacing goes: at 1024 Hz these bands give the
  // spacing 0.25 / 256 = 2^-10 exactly, and the last point 511 / 1024 is
  // exactly 0.5 - spacing.
  PreparedGrid exact(makeSpec(32, 1, 16, {{0, 128, 1, 1}, {383, 511, 0, 1}}, 1024.0));
  ASSERT_EQ(exact.outcome, EngineOutcome::Completed);
  EXPECT_EQ(exact.shape.gridSpacing, 0x1p-10);
  EXPECT_EQ(exact.grid()[exact.gridCount()], 0.5 - 0x1p-10);
}

TEST(GridSetUp, SymmetryFactorDividesDesiredAndMultipliesWeight) {
  // Even-length lowpass: factor cos(pi f); odd lowpass: none.
  PreparedGrid even(makeSpec(20, 1, 16, {{0.0, 0.2, 1, 2}}));
  PreparedGrid odd(makeSpec(21, 1, 16, {{0.0, 0.2, 1, 2}}));
  ASSERT_EQ(even.outcome, EngineOutcome::Completed);
  ASSERT_EQ(odd.outcome, EngineOutcome::Completed);
  for (int j = 1; j <= odd.gridCount(); ++j) {
    EXPECT_EQ(odd.problem->gridDesired[j], 1.0);
    EXPECT_EQ(odd.problem->gridWeight[j], 2.0f);
  }
  const int j = 10;
  const double f = even.grid()[j];
  EXPECT_NEAR(even.problem->gridDesired[j], 1.0 / std::cos(M_PI * f), 1e-7);
  EXPECT_NEAR(even.problem->gridWeight[j], 2.0 * std::cos(M_PI * f), 1e-6);
}

TEST(GridSetUp, MoreGridPointsThanTheProductFitTheArrays) {
  // 32-bit rounding of each point can add points: this one builds 3346 from
  // a product of 3300.
  PreparedGrid s(makeSpec(299, 1, 22, {{17369, 17439, 1, 1}, {17474, 17538, 0, 1}}, 48000.0));
  ASSERT_EQ(s.outcome, EngineOutcome::Completed);
  EXPECT_EQ(s.gridCount(), 3346);
}

TEST(InitialGuess, WorkedExample) {
  auto problem = std::make_unique<GridProblem>();
  problem->gridCount = 100;
  problem->cosineCount = 10;
  makeInitialGuess(*problem);
  const int expected[] = {1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  for (int j = 1; j <= 11; ++j) EXPECT_EQ(problem->extremalIndices[j], expected[j - 1]) << j;
}

TEST(GridCapacity, ProductUpTo3300IsAccepted) {
  EXPECT_TRUE(checkGridCapacity(33, 100));
  EXPECT_EQ(gridProduct(33, 100), 3300.0);
  EXPECT_TRUE(checkGridCapacity(16, 200));
  EXPECT_EQ(gridProduct(16, 200), 3200.0);
}

TEST(GridCapacity, ProductAbove3300IsRefusedBeforeAnyGridPoint) {
  // 3301, 3400, and a product past the 32-bit range.
  const int cases[][2] = {{3301, 1}, {17, 200}, {2000000000, 200}};
  for (const auto& c : cases) EXPECT_FALSE(checkGridCapacity(c[0], c[1])) << c[0];
  PreparedGrid s(makeSpec(400, 1, 17, {{0.0, 0.2, 1, 1}, {0.3, 0.5, 0, 1}}));
  EXPECT_EQ(s.outcome, EngineOutcome::GridCapacityExceeded);
}

TEST(GridSetUp, RefusedSetUpsNameTheirOutcome) {
  struct Case {
    const char* what;
    DesignSpec request;
    EngineOutcome outcome;
  } cases[] = {
      {"bands of no width", makeSpec(21, 1, 16, {{0.1, 0.1, 1, 1}, {0.3, 0.3, 0, 1}}), EngineOutcome::TooFewGridPoints},
      {"negative band-width sum", makeSpec(21, 1, 16, {{0.3, 0.1, 1, 1}}), EngineOutcome::TooFewGridPoints},
      // Density 1 at length 4 builds 0, 0.25, 0.5; the point at 0.5 is dropped.
      {"fewer points than extremal points", makeSpec(4, 1, 1, {{0.0, 0.5, 1, 1}}), EngineOutcome::TooFewGridPoints},
      // An antisymmetric filter's first band holding only frequency 0.
      {"symmetry factor zero", makeSpec(10, 2, 16, {{0.0, 0.0, 1, 1}, {0.1, 0.4, 1, 1}}),
       EngineOutcome::SymmetryFactorZero},
      // A negative-width band cancels nearly all of the band-width sum: the
      // spacing is far below a 32-bit step at 0.1 and the points never move.
      {"spacing below 32-bit precision", makeSpec(21, 1, 16, {{0.1, 0.4, 1, 1}, {0.3, 0.0000001, 0, 1}}),
       EngineOutcome::GridSpacingBelowPrecision},
      {"no cosine function", makeSpec(1, 2, 16, {{0.1, 0.4, 1, 1}}), EngineOutcome::BrokeDownInRounding},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreparedGrid s(c.request);
    EXPECT_EQ(s.outcome, c.outcome);
  }
}

TEST(GridSetUp, BandWidthIsCheckedBeforeAnyUserHook) {
  DesignSpec request = makeSpec(21, 1, 16, {{0.1, 0.1, 1, 1}});
  request.userAmplitude = 'y';
  PreparedGrid s(request);  // the hook would stop this process
  EXPECT_EQ(s.outcome, EngineOutcome::TooFewGridPoints);
}

}  // namespace
