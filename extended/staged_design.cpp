#include "extended/staged_design.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace filterdesign::detail::extended {

namespace {

constexpr std::int32_t maxStages = 16;

// Levels below this part of the weighted desired response are below what
// the exchange resolves in extended precision and what 64-bit taps hold
// (2^-46: their rounding alone moves the error by more than a thousandth
// of such a level).
constexpr long double floorFraction = 1.4210854715202004e-14L;
constexpr long double floorSpread = 1.0E-4L;
// Errors below this part of the weighted desired response are the rounding
// of extended precision: the design meets its bands exactly.
constexpr long double exactFraction = 64.0L * LDBL_EPSILON;

std::int32_t shorterDensity(std::int32_t density) {
  return density / 2 < 4 ? (density < 4 ? density : 4) : density / 2;
}

ExchangeSettings shorterDesignSettings() {
  ExchangeSettings settings;
  settings.iterationLimit = 40;
  settings.tolerance = 1.0E-3L;
  settings.floorTolerance = 1.0E-3L;
  settings.refine = false;
  return settings;
}

// The weighted desired response's largest magnitude on the grid, the scale
// of the 64-bit taps' rounding.
long double weightedScale(const DesignGrid& grid) {
  long double largest = 0.0L;
  for (std::int32_t j = 0; j < grid.count; ++j) {
    const long double w = grid.weight[j] * fabsl(grid.desired[j]);
    if (w > largest) largest = w;  // as fmaxl (a libm call on x87): a NaN is passed over
  }
  return largest;
}

void copyPoints(const Reference& from, Reference& to) {
  to.count = from.count;
  for (std::int32_t k = 0; k < from.count; ++k) {
    to.f[k] = from.f[k];
    to.band[k] = from.band[k];
  }
}

}  // namespace

ExchangeResult designStaged(const Problem& problem, std::int32_t gridDensity, DesignGrid& grid,
                            ExchangeStorage& storage, const ExchangeSettings& settings, const Sweeper& sweeper) {
  std::int32_t counts[maxStages];
  std::int32_t stages = 0;
  counts[stages++] = problem.shape.cosineCount;
  while (stages < maxStages && counts[stages - 1] > stagedDesignThreshold) {
    counts[stages] = counts[stages - 1] / 2;
    ++stages;
  }
  bool haveReference = false;
  BandCounts earlier;  // the counts of the design before the last
  long double floorLevel = -1.0L;

  // The design of `count` cosines, from the reference of the last one when
  // there is one, else from startingReference.
  auto design = [&](std::int32_t cosines, const ExchangeSettings& with, bool final) {
    Problem staged = problem;
    staged.shape.cosineCount = cosines;
    // The shorter designs only place the points of the next: half the
    // density serves them.
    const std::int32_t density = final ? gridDensity : shorterDensity(gridDensity);
    // (The caller may have built the final grid already.)
    if (grid.cosineCount != cosines || grid.density != density) buildDesignGrid(staged, density, grid);
    if (floorLevel < 0.0L) floorLevel = floorFraction * weightedScale(grid);
    const std::int32_t count = cosines + 1;
    bool placed = false;
    if (haveReference) {
      // Of the two ways to share the points among the bands, the one whose
      // level is higher: no reference's level exceeds the best error, so
      // the higher one is the nearer.
      const BandCounts last = bandCountsOf(storage.current, problem.bandCount);
      placed = scaledReference(staged, grid, storage.current, count, BandCounts{}, storage.selection, storage.next);
      if (placed && earlier.total > 0 &&
          scaledReference(staged, grid, storage.current, count, earlier, storage.selection, storage.candidate) &&
          !sameReference(storage.candidate, storage.next)) {
        evaluateReferencePoints(staged, storage.next, &grid);
        evaluateReferencePoints(staged, storage.candidate, &grid);
        const bool proportional = levelReference(storage.next, sweeper);
        const bool extended = levelReference(storage.candidate, sweeper);
        if (extended && (!proportional || fabsl(storage.candidate.deviation) > fabsl(storage.next.deviation))) {
          std::swap(storage.next, storage.candidate);
        }
      }
      earlier = last;
      if (placed) std::swap(storage.current, storage.next);
    }
    if (!placed && !startingReference(staged, grid, count, storage.selection, storage.current)) return ExchangeResult{};
    ExchangeSettings exchange = with;
    exchange.exactLevel = exactFraction * weightedScale(grid);
    ExchangeResult result = runExchange(staged, grid, storage, exchange, sweeper);
    result.cosineCount = cosines;
    haveReference = result.iterations > 0;
    return result;
  };
  auto belowFloor = [&](const ExchangeResult& result) {
    return result.iterations > 0 && fabsl(storage.current.deviation) < floorLevel;
  };

  // Up through the shorter designs; the last one whose level stands above
  // the floor is kept.
  std::int32_t good = 0, bad = 0;
  for (std::int32_t stage = stages - 1; stage >= 1; --stage) {
    const ExchangeResult shorter = design(counts[stage], shorterDesignSettings(), false);
    if (belowFloor(shorter)) {
      bad = counts[stage];
      break;
    }
    if (shorter.iterations > 0) {
      good = counts[stage];
      copyPoints(storage.current, storage.saved);
    }
  }
  if (bad == 0) {
    ExchangeResult result = design(counts[0], settings, true);
    if (!belowFloor(result)) return result;
    bad = counts[0];
  }

  // The best error of this length lies below what 64-bit taps resolve: the
  // shortest length that reaches the floor gives the same taps to within
  // their rounding. Halving between the last length above the floor and
  // the first below it finds it.
  auto restart = [&] {
    haveReference = good > 0;
    earlier = BandCounts{};
    if (haveReference) copyPoints(storage.saved, storage.current);
  };
  while (bad - good > 1) {
    const std::int32_t middle = good + (bad - good) / 2;
    restart();
    const ExchangeResult trial = design(middle, shorterDesignSettings(), false);
    if (belowFloor(trial) || trial.iterations == 0) {
      bad = middle;
    } else {
      good = middle;
      copyPoints(storage.current, storage.saved);
    }
  }
  if (good == 0) good = 1;
  restart();
  // So near the floor no reference levels to the caller's tolerance; the
  // certificate cannot be shown either way.
  ExchangeSettings atFloor = settings;
  atFloor.tolerance = fmaxl(settings.tolerance, floorSpread);
  atFloor.floorTolerance = fmaxl(settings.floorTolerance, floorSpread);
  ExchangeResult result = design(good, atFloor, true);
  result.floorLimited = true;
  return result;
}

}  // namespace filterdesign::detail::extended
