#include "extended/exchange.h"

#include <cmath>
#include <utility>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

namespace {

// The exchange looks for extrema off the grid only once the grid's
// extrema are levelled this far: before that, moving a point by less than
// the grid spacing gains little and costs as much as the grid sweep.
constexpr long double refinementSpread = 1.0E-2L;

// The largest |error| of the extrema (but those at the pinned frequency,
// whose error the pin sets); 0 at or below `exact`.
long double largestError(const ExtremumStorage& extrema, long double exact, long double pinned) {
  long double largest = 0.0L;
  for (std::int32_t i = 0; i < extrema.count; ++i) {
    if (pinned >= 0.0L && cosTurns(extrema.extrema[i].f) == cosTurns(pinned)) continue;
    const long double e = fabsl(extrema.extrema[i].error);
    if (e > largest || !(e == e)) largest = e;
  }
  return largest <= exact ? 0.0L : largest;
}

long double spreadOf(long double largest, long double level) {
  if (largest == 0.0L) return 0.0L;
  return level > 0.0L ? largest / level - 1.0L : HUGE_VALL;
}

}  // namespace

ExchangeResult runExchange(const Problem& problem, DesignGrid& grid, ExchangeStorage& storage,
                           const ExchangeSettings& settings, const Sweeper& sweeper) {
  ExchangeResult result;
  evaluateReferencePoints(problem, storage.current, &grid);
  if (!levelReference(storage.current, sweeper)) return result;
  long double previousSpread = HUGE_VALL;
  bool refining = false;
  for (std::int32_t iteration = 1;; ++iteration) {
    result.iterations = iteration;
    const long double level = fabsl(storage.current.deviation);
    if (settings.history != nullptr) settings.history[iteration - 1] = level;
    evaluateGridErrors(grid, storage.current, sweeper);
    // Peaks placed in 64 bits fall short of the true ones by their rounding:
    // a hundredth of what the tolerance allows.
    const long double searchRounding = 0.01L * settings.tolerance * level;
    findExtrema(problem, grid, storage.current, refining, storage.extrema, sweeper, searchRounding);
    long double largest = largestError(storage.extrema, settings.exactLevel, problem.pinnedFrequency);
    if (!std::isfinite(largest)) return result;
    result.spread = spreadOf(largest, level);
    bool selected = false;
    if (settings.refine && !refining) {
      // Off the grid from here on: once the grid is levelled enough, or
      // when its points would come back unchanged.
      bool start = result.spread <= refinementSpread;
      if (!start) {
        selected =
            selectReference(storage.extrema, storage.current, storage.selection, storage.next, problem.pinnedFrequency);
        start = selected && sameReference(storage.next, storage.current);
      }
      if (start) {
        refining = true;
        selected = false;
        findExtrema(problem, grid, storage.current, true, storage.extrema, sweeper, searchRounding);
        largest = largestError(storage.extrema, settings.exactLevel, problem.pinnedFrequency);
        if (!std::isfinite(largest)) return result;
        result.spread = spreadOf(largest, level);
      }
    }
    if (refining || !settings.refine) {
      if (result.spread <= settings.tolerance ||
          (result.spread <= settings.floorTolerance && result.spread > 0.5L * previousSpread)) {
        result.end = ExchangeEnd::Levelled;
        return result;
      }
      previousSpread = result.spread;
    }
    if (iteration >= settings.iterationLimit) {
      result.end = ExchangeEnd::IterationLimit;
      return result;
    }
    if (!selected &&
        !selectReference(storage.extrema, storage.current, storage.selection, storage.next, problem.pinnedFrequency)) {
      result.end = ExchangeEnd::TooFewExtrema;
      return result;
    }
    if (sameReference(storage.next, storage.current)) {
      result.end = ExchangeEnd::Stalled;
      return result;
    }
    std::swap(storage.current, storage.next);
    evaluateReferencePoints(problem, storage.current, &grid);
    if (!levelReference(storage.current, sweeper)) {
      // The last levelled reference stands.
      std::swap(storage.current, storage.next);
      result.end = ExchangeEnd::BrokeDown;
      return result;
    }
  }
}

}  // namespace filterdesign::detail::extended
