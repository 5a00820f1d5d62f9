#pragma once
// The search for every local extremum of the weighted error: the grid's
// errors from the current polynomial, each band's local maxima of |error|
// among them (its edges included), and each of those refined on the
// continuous band, where the true peak of its lobe lies between the grid
// points.
#include <cstdint>
#include <vector>

#include "extended/barycentric.h"
#include "extended/design_grid.h"
#include "extended/sweeper.h"

namespace filterdesign::detail::extended {

struct Extremum {
  long double f;
  long double error;  // signed weighted error
  std::int32_t band;
};

struct ExtremumStorage {
  std::vector<std::int32_t> candidates;  // grid indices
  std::vector<Extremum> extrema;
  std::int32_t count = 0;

  void allocate(std::int64_t capacity);
};

// grid.error from the reference's polynomial: from the grid's Chebyshev
// table (into grid.series.error, grid.errorsRounded) when its rounding
// bound and its miss at the reference, taken terms times over (a generous
// Lebesgue constant for the points between), are below seriesLevelFraction
// of the level; else by the barycentric form in extended precision. The
// 64-bit errors only place the extrema and choose among them: every peak
// the exchange measures, levels or stops on is evaluated afresh in
// extended precision.
inline constexpr long double seriesLevelFraction = 1.0E-6L;
void evaluateGridErrors(DesignGrid& grid, const Reference& reference, const Sweeper& sweeper);

// The extrema of grid.error, ascending in frequency; refined off the grid
// when `refine`, each peak evaluated in extended precision (and its start
// too, unless the 64-bit values place the peak above it by more than their
// bounds). The search for a peak runs in 64-bit arithmetic on the series
// when the grid's errors came from it and its rounding off the grid
// (series.curveBound) is at most `searchRounding`: a peak placed by values
// that carry that rounding is measured short of the true one by about as
// much, so the caller allows only what its tolerance can spare (0: never).
void findExtrema(const Problem& problem, const DesignGrid& grid, const Reference& reference, bool refine,
                 ExtremumStorage& storage, const Sweeper& sweeper, long double searchRounding = 0.0L);

}  // namespace filterdesign::detail::extended
