// The linear program of lpcheck/ against the exact path: on the engine's own
// grid, with the desired values and weights formed from the request (not
// taken from the engine, whose grid problem is converted to a cosine sum),
// the LP's optimum must equal designFilter's final deviation. A case of each
// symmetry and type, so that each of the four amplitude bases, the
// differentiator's slope and weight and the Hilbert transformer's sign are
// exercised; and the bases' own identities (the taps a basis builds have, by
// the direct sum, the amplitude of the basis sum).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "library/design_request.h"
#include "library/filter_design.h"
#include "lpcheck/lp_minimax.h"
#include "remez/grid_problem.h"
#include "remez/problem_setup.h"
#include "remez/response_functions.h"

using namespace filterdesign::detail;

namespace {

using filterdesign::DesignRequest;
using filterdesign::FilterType;

struct Case {
  const char* name;
  std::int32_t length;
  FilterType type;
  std::vector<double> edges, desired, weights;  // Hz, per band
  double samplingFrequency;
  std::int32_t gridDensity;
};

DesignRequest requestOf(const Case& c) {
  DesignRequest r;
  r.filterLength = c.length;
  r.type = c.type;
  r.bandCount = static_cast<std::int32_t>(c.desired.size());
  for (std::size_t j = 0; j < c.edges.size(); ++j) r.edges[j] = c.edges[j];
  for (std::size_t b = 0; b < c.desired.size(); ++b) {
    r.desired[b] = c.desired[b];
    r.weights[b] = c.weights[b];
  }
  r.samplingFrequency = c.samplingFrequency;
  r.gridDensity = c.gridDensity;
  return r;
}

// The engine's grid for the request, and for each point the LP's desired
// value and weight, formed from the band values as the request states them:
// the value (or the Hilbert magnitude, whose amplitude is its negative in
// the direct sum's sign), or for a differentiator slope x f and weight / f
// in Hz (held below 1e-5 of fs, as the engine holds it).
lpcheck::MinimaxProblem engineGridProblem(const Case& c) {
  DesignSpec answers;
  char message[sizeof(filterdesign::DesignResult::message)];
  EXPECT_TRUE(acceptDesignRequest(requestOf(c), answers, message)) << message;
  auto problem = std::make_unique<GridProblem>();
  problem->twoPi = static_cast<double>(8.0L * atanl(1.0L));
  ProblemShape shape{};
  EXPECT_EQ(setUpProblem(answers, builtInPointFunctions(answers), *problem, shape), EngineOutcome::Completed);

  lpcheck::MinimaxProblem lp;
  lp.basis = lpcheck::Basis::linearPhase(c.length, c.type != FilterType::Multiband);
  for (std::int32_t j = 1; j <= problem->gridCount; ++j) {
    const double f = problem->grid[j];
    // The band the point lies in (or nearest to: the first point of a band
    // the engine moves off 0).
    std::size_t band = 0;
    double nearest = INFINITY;
    for (std::size_t b = 0; b < c.desired.size(); ++b) {
      const double lower = c.edges[2 * b] / c.samplingFrequency, upper = c.edges[2 * b + 1] / c.samplingFrequency;
      const double distance = f < lower ? lower - f : f > upper ? f - upper : 0.0;
      if (distance < nearest) nearest = distance, band = b;
    }
    const double desired = static_cast<float>(c.desired[band]), weight = static_cast<float>(c.weights[band]);
    lp.frequency.push_back(f);
    switch (c.type) {
      case FilterType::Multiband:
        lp.desired.push_back(desired);
        lp.weight.push_back(weight);
        break;
      case FilterType::Differentiator: {
        const double hz = std::max(f, static_cast<double>(slopeFloor)) * c.samplingFrequency;
        lp.desired.push_back(desired * f * c.samplingFrequency);
        lp.weight.push_back(weight / hz);
        break;
      }
      case FilterType::Hilbert:
        lp.desired.push_back(-desired);
        lp.weight.push_back(weight);
        break;
    }
  }
  return lp;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"LowpassOdd", 33, FilterType::Multiband, {0, 1000, 1500, 4000}, {1, 0}, {1, 10}, 8000, 16},
      {"LowpassEven", 32, FilterType::Multiband, {0, 1000, 1500, 4000}, {1, 0}, {1, 10}, 8000, 16},
      {"BandpassThreeBands", 47, FilterType::Multiband, {0, 0.1, 0.15, 0.3, 0.35, 0.5}, {0, 1, 0}, {10, 1, 3}, 1, 16},
      {"HighpassOddToHalf", 25, FilterType::Multiband, {0, 0.2, 0.28, 0.5}, {0, 1}, {1, 1}, 1, 20},
      {"FourBandsEven",
       60,
       FilterType::Multiband,
       {0, 0.08, 0.12, 0.2, 0.25, 0.33, 0.4, 0.45},
       {1, 0, 0.5, 0},
       {1, 5, 2, 8},
       1,
       12},
      {"DifferentiatorEven", 32, FilterType::Differentiator, {0, 0.5}, {1}, {1}, 1, 16},
      {"DifferentiatorOddBand", 31, FilterType::Differentiator, {0, 0.4}, {1}, {1}, 1, 16},
      {"DifferentiatorHz", 40, FilterType::Differentiator, {0, 1500, 2500, 4000}, {0.001, 0}, {1, 20}, 8000, 16},
      {"HilbertOdd", 31, FilterType::Hilbert, {0.05, 0.45}, {1}, {1}, 1, 16},
      {"HilbertEven", 30, FilterType::Hilbert, {0.05, 0.5}, {1}, {1}, 1, 16},
  };
  return table;
}

class ExactPath : public testing::TestWithParam<Case> {};

TEST_P(ExactPath, LpOptimumOnTheEngineGridIsItsDeviation) {
  const Case& c = GetParam();
  const filterdesign::DesignResult result = filterdesign::designFilter(requestOf(c));
  ASSERT_EQ(result.status, filterdesign::DesignStatus::Converged) << result.message;
  const lpcheck::MinimaxProblem problem = engineGridProblem(c);

  // The whole LP, refined once, and the cutting planes agree, and each
  // solution's largest error on every point is its delta. The cuts bound
  // the optimum from both sides within 1e-9; the whole LP can stop above
  // it by CLP's tolerance (9.3e-9 of it on HilbertOdd), never below.
  const lpcheck::MinimaxSolution whole = lpcheck::solveWhole(problem, {1e-11, lpcheck::Method::Automatic, -1, 1});
  ASSERT_TRUE(whole.solved) << whole.message;
  const lpcheck::MinimaxSolution cuts = lpcheck::solveByCuts(problem);
  ASSERT_TRUE(cuts.solved) << cuts.message;
  EXPECT_LE(whole.maxError / whole.delta - 1, 1e-10);
  EXPECT_LE(cuts.maxError / cuts.lowerBound - 1, 1e-9);
  EXPECT_LE(cuts.lowerBound, whole.maxError);
  EXPECT_NEAR(cuts.delta / whole.delta, 1.0, 2e-8);

  // The engine's 32-bit taps, evaluated by the direct sum on its grid.
  std::vector<double> taps(result.taps, result.taps + result.tapCount);
  long double largest = 0.0L;
  for (std::size_t i = 0; i < problem.frequency.size(); ++i) {
    const long double a = lpcheck::amplitudeOfTaps(taps, c.type != FilterType::Multiband, problem.frequency[i]);
    largest = std::max(largest, fabsl(problem.weight[i] * (a - problem.desired[i])));
  }
  // The optimum lies between the exchange's level at its reference and the
  // largest error of its taps; the exchange's 32-bit stores leave both a
  // little off the optimum (up to 0.5 % for the taps), the level within 1e-4.
  EXPECT_NEAR(whole.delta / result.deviation, 1.0, 1e-3) << "LP " << whole.delta << ", engine " << result.deviation;
  EXPECT_LE(result.deviation, whole.delta * (1 + 1e-4));
  EXPECT_LE(whole.delta, static_cast<double>(largest) * (1 + 1e-9));
  EXPECT_LE(static_cast<double>(largest), result.deviation * 1.01);
}

INSTANTIATE_TEST_SUITE_P(Designs, ExactPath, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// For each family and parity: the taps a basis builds from random
// coefficients have, by the direct sum, the basis sum as their amplitude.
TEST(Basis, TapsHaveTheAmplitudeOfTheirCoefficients) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coefficient(-1, 1), frequency(0, 0.5);
  for (std::int32_t numtaps : {3, 4, 5, 6, 17, 40}) {
    for (bool antisymmetric : {false, true}) {
      const lpcheck::Basis basis = lpcheck::Basis::linearPhase(numtaps, antisymmetric);
      std::vector<double> a(static_cast<std::size_t>(basis.count));
      for (double& v : a) v = coefficient(random);
      const std::vector<double> taps = basis.taps(a);
      ASSERT_EQ(taps.size(), static_cast<std::size_t>(numtaps));
      for (std::size_t n = 0; n < taps.size(); ++n) {
        EXPECT_EQ(taps[n], (antisymmetric ? -1 : 1) * taps[taps.size() - 1 - n]) << numtaps << " tap " << n;
      }
      for (int i = 0; i < 20; ++i) {
        const double f = frequency(random);
        EXPECT_NEAR(static_cast<double>(lpcheck::amplitudeOfTaps(taps, antisymmetric, f)),
                    static_cast<double>(basis.amplitude(a, f)), 1e-15)
            << numtaps << (antisymmetric ? " antisymmetric" : " symmetric") << " at " << f;
      }
    }
  }
}

// The forced zeros of each family: the half cosines vanish at 0.5, the sines
// at 0 and 0.5, the half sines at 0.
TEST(Basis, ForcedZeros) {
  const struct {
    std::int32_t numtaps;
    bool antisymmetric;
    bool zeroAt0, zeroAtHalf;
  } table[] = {{9, false, false, false}, {8, false, false, true}, {9, true, true, true}, {8, true, true, false}};
  for (const auto& row : table) {
    const lpcheck::Basis basis = lpcheck::Basis::linearPhase(row.numtaps, row.antisymmetric);
    for (std::int32_t k = 0; k < basis.count; ++k) {
      EXPECT_EQ(fabsl(basis.term(k, 0.0L)) < 1e-15L, row.zeroAt0) << row.numtaps << " term " << k;
      EXPECT_EQ(fabsl(basis.term(k, 0.5L)) < 1e-15L, row.zeroAtHalf) << row.numtaps << " term " << k;
    }
  }
}

}  // namespace
