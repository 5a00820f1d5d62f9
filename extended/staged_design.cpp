#include "extended/staged_design.h"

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
  for (std::int32_t stage = stages - 1; stage >= 0; --stage) {
    Problem staged = problem;
    staged.shape.cosineCount = counts[stage];
    buildDesignGrid(staged, gridDensity, grid);
    const std::int32_t count = counts[stage] + 1;
    bool placed = false;
    if (haveReference) {
      placed = scaledReference(staged, grid, storage.current, count, storage.selection, storage.next);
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
