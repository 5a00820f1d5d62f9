// The request of designFilter: the dialogue's checks as InvalidRequest with
// the text the program shows, in the dialogue's order, the dialogue's
// defaults, and what only a caller can ask for (another iteration limit,
// values no typed answer gives).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "library/filter_design.h"
#include "tests/test_support.h"

namespace {

using namespace filterdesign;

// A lowpass of 21 taps at 8000 Hz: 0 to 1000 Hz and 1500 to 4000 Hz.
DesignRequest lowpass() {
  DesignRequest r;
  r.filterLength = 21;
  r.type = FilterType::Multiband;
  r.bandCount = 2;
  // Edges come in pairs, lower then upper, in the units of the sampling frequency: divided by 8000
  // they are 0, 0.125, 0.1875 and 0.5.
  const double edges[] = {0, 1000, 1500, 4000};
  for (int j = 0; j < 4; ++j) r.edges[j] = edges[j];
  r.desired[0] = 1;
  r.desired[1] = 0;
  r.weights[0] = 1;
  r.weights[1] = 10;
  r.samplingFrequency = 8000;
  return r;
}

// The result is kept on the heap, and callers compare two or more of them side by side.
std::unique_ptr<DesignResult> design(const DesignRequest& r) { return std::make_unique<DesignResult>(designFilter(r)); }

// The answers of `r` up to its edges, as the program takes them.
std::string answersUpToEdges(const DesignRequest& r) {
  std::string edges;
  // Two edges per band, but never more than the array holds: the case of 11 bands would otherwise
  // read past its end.
  for (int j = 0; j < 2 * r.bandCount && j < 2 * maxBands; ++j) {
    if (j > 0) edges += ',';
    edges += std::to_string(r.edges[j]);
  }
  // The order is the dialogue's: file names, sampling frequency, then length, type, bands and
  // density on one line, then the edges. The closing 1,0 and 1,10 repeat the desired values and
  // weights of lowpass(), so a change to those in `r` would not reach the program.
  return "q.lst\nq.cof\nL\n" + std::to_string(r.samplingFrequency) + "\n0,1\n" + std::to_string(r.filterLength) + "," +
         std::to_string(static_cast<int>(r.type)) + "," + std::to_string(r.bandCount) + "," +
         std::to_string(r.gridDensity) + "\n" + edges + "\nN\nN\n1,0\n1,10\n";
}

TEST(DesignRequest, DialogueRefusalsCarryTheProgramsText) {
  struct Case {
    const char* what;
    // Changes a fresh lowpass() in place; the lambdas capture nothing, which lets them convert to
    // plain function pointers.
    void (*change)(DesignRequest&);
    const char* message;
  } cases[] = {
      {"length 0", [](DesignRequest& r) { r.filterLength = 0; }, "FILTER LENGTH MUST BE GREATER THAN 0"},
      {"length 0 before a bad type", [](DesignRequest& r) { r.filterLength = 0, r.type = FilterType(9); },
       "FILTER LENGTH MUST BE GREATER THAN 0"},
      {"length 2", [](DesignRequest& r) { r.filterLength = 2; }, "FILTER LENGTH MUST BE AT LEAST 3"},
      {"length -5", [](DesignRequest& r) { r.filterLength = -5; }, "FILTER LENGTH MUST BE AT LEAST 3"},
      {"length 401", [](DesignRequest& r) { r.filterLength = 401; }, "FILTER LENGTH TOO LARGE. MUST BE LESS THAN 400"},
      {"no band", [](DesignRequest& r) { r.bandCount = 0; }, "NUMBER OF BANDS MUST BE GREATER THAN 0"},
      {"11 bands", [](DesignRequest& r) { r.bandCount = 11; }, "NUMBER OF BANDS MUST NOT EXCEED 10"},
      {"type 4", [](DesignRequest& r) { r.type = FilterType(4); }, "TYPE MUST BE 1, 2, OR 3"},
      {"type 0", [](DesignRequest& r) { r.type = FilterType(0); }, "TYPE MUST BE 1, 2, OR 3"},
      {"third edge past half the sampling frequency", [](DesignRequest& r) { r.edges[2] = 5000; },
       "EDGE(   3)=    .62500  OUT OF BOUNDS"},
      {"a negative sampling frequency", [](DesignRequest& r) { r.samplingFrequency = -8000; },
       "EDGE(   2)=   -.12500  OUT OF BOUNDS"},
      {"capacity", [](DesignRequest& r) { r.filterLength = 400, r.gridDensity = 17; },
       "FILTER LENGTH*GRID DENSITY too large. Array dimensions exceeded."},
  };
  // The rows also fix which check answers first: length 0 wins over a bad type, and 0 has a text
  // of its own while -5 shares that of 2. Edges are reported as fractions of the sampling
  // frequency: 5000 / 8000 = .62500, and with -8000 the first edge, 0, still passes, so the second
  // is named, 1000 / -8000 = -.12500.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignRequest r = lowpass();
    c.change(r);
    const auto result = design(r);
    EXPECT_EQ(result->status, DesignStatus::InvalidRequest);
    EXPECT_STREQ(result->message, c.message);
    // A refused request returns no taps and has run no iterations.
    EXPECT_EQ(result->tapCount, 0);
    EXPECT_EQ(result->iterationCount, 0);
    // The program shows the same text (and asks again, here until the
    // answers run out, or stops after the capacity lines).
    ScratchDir dir;
    const ProgramRun run = runProgram("firdesign", dir.path(), answersUpToEdges(r));
    // Only the capacity text contains an asterisk. The program prints it as two lines with a
    // carriage return and line feed between them, where the library joins them with a space.
    const std::string shown = std::strchr(c.message, '*')
                                  ? " FILTER LENGTH*GRID DENSITY too large.\r\n Array dimensions exceeded."
                                  : c.message;
    EXPECT_NE(run.out.find(shown), std::string::npos) << run.out;
  }
}

TEST(DesignRequest, EdgesAtTheBoundsAreAccepted) {
  DesignRequest r = lowpass();
  // 4000 / 8000 is exactly the upper bound, which is inclusive.
  r.edges[3] = 4000;  // 0.5
  EXPECT_EQ(design(r)->status, DesignStatus::Converged);
  // The order of the edges is not checked: the engine answers for it.
  r.bandCount = 1;
  // A single band running down from 1000 to 0 passes the request's checks and fails later with a
  // status of its own.
  r.edges[0] = 1000, r.edges[1] = 0;
  EXPECT_EQ(design(r)->status, DesignStatus::TooFewGridPoints);
}

TEST(DesignRequest, ValuesNoTypedAnswerGivesAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    // NaN and infinity come in as arguments because a lambda without captures cannot use the
    // test's local variables.
    void (*change)(DesignRequest&, double, double);
    const char* message;
  } cases[] = {
      {"NaN edge", [](DesignRequest& r, double n, double) { r.edges[1] = n; }, "EDGE(   2)=**********  OUT OF BOUNDS"},
      {"NaN sampling frequency", [](DesignRequest& r, double n, double) { r.samplingFrequency = n; },
       "EDGE(   1)=**********  OUT OF BOUNDS"},
      {"sampling frequency 0", [](DesignRequest& r, double, double) { r.samplingFrequency = 0; },
       "EDGE(   1)=**********  OUT OF BOUNDS"},
      {"infinite desired value", [](DesignRequest& r, double, double i) { r.desired[1] = i; },
       "DESIRED VALUE OF BAND 2 IS NOT A FINITE 32-BIT REAL"},
      {"weight beyond 32 bits", [](DesignRequest& r, double, double) { r.weights[0] = 1e39; },
       "WEIGHT OF BAND 1 IS NOT A FINITE 32-BIT REAL"},
      {"edge above half the sampling frequency", [](DesignRequest& r, double, double) { r.edges[3] = 4040; },
       "EDGE(   4)=    .50500  OUT OF BOUNDS"},
      {"iteration limit 0", [](DesignRequest& r, double, double) { r.iterationLimit = 0; },
       "ITERATION LIMIT MUST BE 1 TO 1000"},
      {"iteration limit 1001", [](DesignRequest& r, double, double) { r.iterationLimit = 1001; },
       "ITERATION LIMIT MUST BE 1 TO 1000"},
  };
  // With a sampling frequency of 0 the first edge becomes 0 / 0, a NaN, which prints as asterisks
  // just as an entered NaN does. 1e39 is a finite double but exceeds the 32-bit maximum of about
  // 3.4e38, and 4040 / 8000 = .50500 is just past the bound.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignRequest r = lowpass();
    c.change(r, nan, inf);
    const auto result = design(r);
    EXPECT_EQ(result->status, DesignStatus::InvalidRequest);
    EXPECT_STREQ(result->message, c.message);
  }
}

// Each outcome's name, as callers store and compare it.
TEST(DesignStatusName, EveryOutcomeHasItsOwn) {
  const std::pair<DesignStatus, const char*> names[] = {
      {DesignStatus::Converged, "converged"},
      {DesignStatus::IterationLimit, "iteration_limit"},
      {DesignStatus::DeviationStalled, "deviation_stalled"},
      {DesignStatus::TooFewGridPoints, "too_few_grid_points"},
      {DesignStatus::GridSpacingBelowPrecision, "grid_spacing_below_precision"},
      {DesignStatus::SymmetryFactorZero, "symmetry_factor_zero"},
      {DesignStatus::ZeroWeight, "zero_weight"},
      {DesignStatus::BrokeDownInRounding, "broke_down_in_rounding"},
      {DesignStatus::InvalidRequest, "invalid_request"},
      {DesignStatus::GapAboveTolerance, "gap_above_tolerance"},
      {DesignStatus::ForcedZero, "forced_zero"},
      {DesignStatus::OutOfMemory, "out_of_memory"},
  };
  for (const auto& [status, name] : names) EXPECT_STREQ(filterdesign::to_string(status), name);
}

bool sameTaps(const DesignResult& a, const DesignResult& b) {
  // Compares the bytes of the whole array, so the entries beyond tapCount must agree as well, and
  // 0 and -0 count as different.
  return a.tapCount == b.tapCount && std::memcmp(a.taps, b.taps, sizeof a.taps) == 0;
}

TEST(DesignRequest, GridDensityOfZeroOrLessIsSixteen) {
  DesignRequest r = lowpass();
  r.gridDensity = 16;
  const auto sixteen = design(r);
  for (int density : {0, -5}) {
    r.gridDensity = density;
    EXPECT_TRUE(sameTaps(*design(r), *sixteen)) << density;
  }
  r.gridDensity = 8;
  // Shows that the density does affect the taps; without this the equalities above could hold for
  // a setting that is ignored.
  EXPECT_FALSE(sameTaps(*design(r), *sixteen));
}

TEST(DesignRequest, HilbertMagnitudeIsHeldNegated) {
  // An entered magnitude of -1 is the held +1 of a Hilbert transformer of
  // magnitude 1 with negated taps.
  DesignRequest r;
  r.filterLength = 31;
  r.type = FilterType::Hilbert;
  r.bandCount = 1;
  r.edges[0] = 0.05, r.edges[1] = 0.45;
  r.desired[0] = 1;
  r.weights[0] = 1;
  const auto positive = design(r);
  r.desired[0] = -1;
  const auto negative = design(r);
  ASSERT_EQ(positive->status, DesignStatus::Converged);
  ASSERT_EQ(positive->tapCount, 31);
  // Tap 14 is next to the centre tap, 15, which is zero in an antisymmetric filter of odd length.
  // A nonzero value here keeps the loop below from passing on taps that are all zero.
  EXPECT_NE(positive->taps[14], 0.0f);
  for (int k = 0; k < 31; ++k) EXPECT_EQ(negative->taps[k], -positive->taps[k]) << k;
}

TEST(DesignRequest, IterationLimitBeyondThePrograms) {
  // The longest lowpass, which needs 58 iterations.
  DesignRequest r = lowpass();
  // 400 is the longest length accepted; the cases above refuse 401.
  r.filterLength = 400;
  r.gridDensity = 8;
  r.edges[2] = 1200;
  const auto programs = design(r);
  ASSERT_EQ(programs->status, DesignStatus::IterationLimit);
  // 25 is the limit that applies when the request leaves iterationLimit alone.
  EXPECT_EQ(programs->iterationCount, 25);
  r.iterationLimit = 200;
  const auto longer = design(r);
  EXPECT_EQ(longer->iterationCount, 58);
  EXPECT_EQ(longer->status, DesignStatus::Converged);
  // A higher limit only lets the exchange go on: its first 25 deviations must equal those of the
  // shorter run exactly.
  for (int k = 0; k < 25; ++k) EXPECT_EQ(longer->iterationDeviations[k], programs->iterationDeviations[k]) << k;
  r.iterationLimit = 1;
  const auto one = design(r);
  EXPECT_EQ(one->status, DesignStatus::IterationLimit);
  EXPECT_EQ(one->iterationCount, 1);
  // Stopping at the limit is not a refusal: the taps reached so far are returned, even after a
  // single iteration.
  EXPECT_EQ(one->tapCount, 400);
}

}  // namespace
