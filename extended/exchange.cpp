#include "extended/exchange.h"

#include <cmath>
#include <utility>

namespace filterdesign::detail::extended {

ExchangeResult runExchange(const Problem& problem, DesignGrid& grid, ExchangeStorage& storage,
                           const ExchangeSettings& settings, const Sweeper& sweeper) {
  ExchangeResult result;
  evaluateReferencePoints(problem, storage.current);
  if (!levelReference(storage.current, sweeper)) return result;
  long double previousSpread = HUGE_VALL;
  for (std::int32_t iteration = 1;; ++iteration) {
    result.iterations = iteration;
    const long double level = fabsl(storage.current.deviation);
    if (settings.history != nullptr) settings.history[iteration - 1] = level;
    evaluateGridErrors(grid, storage.current, sweeper);
    findExtrema(problem, grid, storage.current, settings.refine, storage.extrema, sweeper);
    long double largest = 0.0L;
    for (std::int32_t i = 0; i < storage.extrema.count; ++i) {
      const long double e = fabsl(storage.extrema.extrema[i].error);
      if (e > largest || !(e == e)) largest = e;
    }
    if (!std::isfinite(largest)) return result;
    result.spread = largest == 0.0L ? 0.0L : (level > 0.0L ? largest / level - 1.0L : HUGE_VALL);
    if (result.spread <= settings.tolerance ||
        (result.spread <= settings.floorTolerance && result.spread > 0.5L * previousSpread)) {
      result.end = ExchangeEnd::Levelled;
      return result;
    }
    previousSpread = result.spread;
    if (iteration >= settings.iterationLimit) {
      result.end = ExchangeEnd::IterationLimit;
      return result;
    }
    if (!selectReference(storage.extrema, storage.current, storage.selection, storage.next)) {
      result.end = ExchangeEnd::TooFewExtrema;
      return result;
    }
    if (sameReference(storage.next, storage.current)) {
      result.end = ExchangeEnd::Stalled;
      return result;
    }
    std::swap(storage.current, storage.next);
    evaluateReferencePoints(problem, storage.current);
    if (!levelReference(storage.current, sweeper)) {
      // The last levelled reference stands.
      std::swap(storage.current, storage.next);
      result.end = ExchangeEnd::BrokeDown;
      return result;
    }
  }
}

}  // namespace filterdesign::detail::extended
