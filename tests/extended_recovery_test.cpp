// The recovery of the taps from the exchange's final reference, where the
// polynomial through it is large between the bands: the first series then
// misses the reference by about the level itself, and the refinement must
// take that out down to its target, not stall where its corrections fold
// the part of the miss that no series of the cosine count can hold onto
// the lower terms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "extended/coefficient_recovery.h"
#include "extended/design_grid.h"
#include "extended/staged_design.h"
#include "tests/extended_bands.h"

using namespace filterdesign::detail::extended;

namespace {

TEST(ExtendedRecovery, MeetsTheReferenceWhereThePolynomialIsLargeBetweenTheBands) {
  // 74 taps; nothing is asked above 0.398, and the level is 3.4e-9 of a
  // response of 1.6.
  std::vector<BandResponse> bands = {
      constantBand(0.0L, 0.17264873111531309L, 1.5654988333653961L, 3.0724585417230581L),
      constantBand(0.3161516578666006L, 0.39829433869790776L, 0.28601166604459877L, 5.4614378334453608L)};
  const Problem problem{shapeOf(74, false), bands.data(), static_cast<std::int32_t>(bands.size())};
  const std::int32_t n = problem.shape.cosineCount, density = 16;
  const std::int64_t points = gridPointCount(problem, density, n);
  DesignGrid grid;
  grid.allocate(points, problem.bandCount, n);
  buildDesignGrid(problem, density, grid);
  ExchangeStorage storage;
  for (Reference* r : {&storage.current, &storage.next, &storage.candidate, &storage.saved}) r->allocate(n + 1);
  storage.extrema.allocate(points);
  storage.selection.allocate(points + n + 1);
  ExchangeSettings settings;
  settings.tolerance = 1.0E-9L;
  settings.floorTolerance = 5.0E-9L;
  const ExchangeResult result = designStaged(problem, density, grid, storage, settings, Sweeper{});
  ASSERT_GT(result.iterations, 0);
  const Reference& reference = storage.current;
  const long double level = fabsl(reference.deviation);
  ASSERT_GT(level, 1.0E-9L);
  ASSERT_LT(level, 1.0E-8L);

  RecoveryStorage recovery;
  recovery.allocate(n);
  std::vector<double> taps(74);
  long double rounding = 0.0L;
  ASSERT_TRUE(recoverTaps(problem.shape, reference, recovery, taps.data(), rounding, Sweeper{}));
  // The refinement's target is 1e-9 of the level; the last pass measured
  // what its correction then takes out further. Stalled, it stays near
  // 3e-7 of the level.
  EXPECT_LE(recovery.miss, 1.0E-8L * level) << static_cast<double>(recovery.miss);
  // And the 64-bit taps themselves: at every reference point the weighted
  // error, measured term by term in extended precision, is the level's to
  // within the taps' own rounding (rounding bounds how far it moves the
  // amplitude; W Q / Q is W).
  const std::int32_t M = 73;  // twice the centre
  for (std::int32_t k = 0; k < reference.count; ++k) {
    long double amplitude = 0.0L;
    for (std::int32_t i = 0; i < 74; ++i) {
      amplitude += static_cast<long double>(taps[i]) * cosl(pi * reference.f[k] * static_cast<long double>(2 * i - M));
    }
    // The reference holds D / Q and W Q, Q = cos(pi f) for an even length.
    const long double q = cosl(pi * reference.f[k]);
    const long double error = reference.weight[k] * (reference.desired[k] - amplitude / q);
    const long double want = k % 2 == 0 ? reference.deviation : -reference.deviation;
    EXPECT_LE(fabsl(error - want), 2.0L * rounding * reference.weight[k] + 1.0E-17L) << k;
  }
}

}  // namespace
