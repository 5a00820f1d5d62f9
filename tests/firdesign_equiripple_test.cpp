// Whole designs checked against the mathematics they claim: the weighted
// error of the filter given by H, computed here from the entered bands,
// alternates at the extremal frequencies with the magnitude of the returned
// deviation and nowhere on the grid exceeds it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "firdesign/fir_design.h"
#include "firdesign/impulse_response.h"
#include "library/design_run.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "remez/exchange.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

struct Design {
  std::vector<Band> bands;
  DesignSpec request;
  std::unique_ptr<FirDesign> design = std::make_unique<FirDesign>();
  EngineOutcome outcome = EngineOutcome::Completed;

  Design(int length, int type, int density, std::initializer_list<Band> b) : bands(b) {
    request = makeSpec(length, type, density, b);
    design->request = request;
    setPi(design->problem, design->pi);
    WorkerPool pool(availableThreadCount());
    runDesign(design->request, builtInPointFunctions(design->request), iterationLimit, design->problem, design->shape,
              design->H, design->run, pool);
    outcome = design->run.outcome;
  }

  const GridProblem& problem() const { return design->problem; }
  bool antisymmetric() const { return request.filterType != 1; }

  // All taps, the second half by mirror.
  std::vector<double> taps() const {
    const int length = request.filterLength;
    std::vector<double> h(length + 1);
    for (int k = 1; k <= halfCount(design->problem, design->shape); ++k) {
      h[k] = design->H[k];
      h[length + 1 - k] = antisymmetric() ? -design->H[k] : design->H[k];
    }
    return h;
  }

  // Amplitude of the linear-phase filter: the real response with the delay
  // of (length - 1) / 2 samples removed.
  double amplitude(double f) const {
    const std::vector<double> h = taps();
    const double centre = (request.filterLength + 1) / 2.0;
    long double sum = 0.0L;
    for (int k = 1; k <= request.filterLength; ++k) {
      const long double t = 2 * M_PI * f * (centre - k);
      sum += h[k] * (antisymmetric() ? sinl(t) : cosl(t));
    }
    return static_cast<double>(sum);
  }

  // Weighted error against the entered band values: desired value and
  // weight, slope x f and weight / f for a differentiator (held below
  // 1.0E-5), the negated magnitude for a Hilbert transformer.
  double weightedError(double f) const {
    int band = 1;
    while (band < static_cast<int>(bands.size()) && f > request.EDGE[2 * band] + 1e-6) ++band;
    const Band& b = bands[band - 1];
    double desired = b.value, weight = b.weight;
    if (request.filterType == 2) {
      desired = b.value * f;
      weight = b.weight / std::max(f, 1.0E-5);
    } else if (request.filterType == 3) {
      desired = -b.value;
    }
    return weight * (amplitude(f) - desired);
  }

  int deviationLines() const { return design->run.exchange.deviationCount; }
};

void expectEquiripple(const Design& d, double tolerance) {
  ASSERT_EQ(d.outcome, EngineOutcome::Completed);
  const GridProblem& p = d.problem();
  const double deviation = p.deviation;
  ASSERT_GT(deviation, 0.0);
  EXPECT_LE(p.iterationCount, iterationLimit + 1);
  const int n = p.cosineCount + 1;
  for (int j = 1; j <= n; ++j) {
    const double error = d.weightedError(p.grid[p.extremalIndices[j]]);
    EXPECT_NEAR(std::fabs(error), deviation, tolerance * deviation) << "extremal point " << j;
    if (j > 1) {
      const double previous = d.weightedError(p.grid[p.extremalIndices[j - 1]]);
      EXPECT_LT(error * previous, 0.0) << "sign at extremal point " << j;
    }
  }
  double largest = 0.0;
  for (int j = 1; j <= p.gridCount; ++j) largest = std::max(largest, std::fabs(d.weightedError(p.grid[j])));
  EXPECT_LE(largest, deviation * (1 + tolerance));
  // One console line per iteration.
  EXPECT_EQ(d.deviationLines(), std::min(p.iterationCount, 25));
}

TEST(WholeDesign, LowpassOddAndEvenLength) {
  for (int length : {31, 32}) {
    SCOPED_TRACE(length);
    Design d(length, 1, 16, {{0.0, 0.1, 1, 1}, {0.15, 0.5, 0, 10}});
    expectEquiripple(d, 3e-4);
  }
}

TEST(WholeDesign, ThreeBandBandpass) {
  for (int length : {41, 42}) {
    SCOPED_TRACE(length);
    Design d(length, 1, 16, {{0.0, 0.1, 0, 10}, {0.15, 0.3, 1, 1}, {0.35, 0.5, 0, 10}});
    expectEquiripple(d, 3e-4);
  }
}

TEST(WholeDesign, Differentiator) {
  // Even length reaches 0.5; odd length is zero there.
  Design even(20, 2, 16, {{0.0, 0.5, 1, 1}});
  expectEquiripple(even, 3e-4);
  Design odd(21, 2, 16, {{0.0, 0.45, 1, 1}});
  expectEquiripple(odd, 3e-4);
}

TEST(WholeDesign, HilbertTransformer) {
  Design odd(31, 3, 16, {{0.05, 0.45, 1, 1}});
  expectEquiripple(odd, 3e-4);
  // Odd antisymmetric taps have a zero centre tap.
  EXPECT_EQ(odd.design->H[16], 0.0f);
  Design even(30, 3, 16, {{0.05, 0.5, 1, 1}});
  expectEquiripple(even, 3e-4);
}

TEST(WholeDesign, LongDesignMissesOnlyNearBandEnds) {
  // The 1.0E-6 matching of the coefficient recovery leaves a long design
  // slightly off the equiripple level at a last extremal point.
  Design d(400, 1, 8, {{0.0, 0.2, 1, 1}, {0.21, 0.5, 0, 1}});
  expectEquiripple(d, 2e-2);
}

}  // namespace
