#include "extended/staged_design.h"

#include <cmath>
#include <utility>

namespace filterdesign::detail::extended {

namespace {

constexpr std::int32_t maxStages = 16;

ExchangeSettings shorterDesignSettings() {
  ExchangeSettings settings;
  settings.iterationLimit = 40;
  settings.tolerance = 1.0E-3L;
  settings.floorTolerance = 1.0E-3L;
  settings.refine = false;
  return settings;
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
  for (std::int32_t stage = stages - 1; stage >= 0; --stage) {
    Problem staged = problem;
    staged.shape.cosineCount = counts[stage];
    buildDesignGrid(staged, gridDensity, grid);
    const std::int32_t count = counts[stage] + 1;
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
        evaluateReferencePoints(staged, storage.next);
        evaluateReferencePoints(staged, storage.candidate);
        const bool proportional = levelReference(storage.next, sweeper);
        const bool extended = levelReference(storage.candidate, sweeper);
        if (extended && (!proportional || fabsl(storage.candidate.deviation) > fabsl(storage.next.deviation))) {
          std::swap(storage.next, storage.candidate);
        }
      }
      earlier = last;
      if (placed) std::swap(storage.current, storage.next);
    }
    if (!placed && !evenReference(grid, count, storage.selection, storage.current)) return ExchangeResult{};
    if (stage == 0) return runExchange(staged, grid, storage, settings, sweeper);
    const ExchangeResult shorter = runExchange(staged, grid, storage, shorterDesignSettings(), sweeper);
    haveReference = shorter.iterations > 0;
  }
  return ExchangeResult{};
}

}  // namespace filterdesign::detail::extended
