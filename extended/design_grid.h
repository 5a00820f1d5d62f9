#pragma once
// The grid on which the exchange looks for the extrema of the error: each
// band sampled uniformly, both edges included, at a spacing of the total
// band width over (density x cosineCount), every band with at least two
// points. A point where the symmetry forces the gain to 0 (where the error
// is W D, which the request checks is 0) moves a thousandth of the spacing
// into the band.
#include <cstdint>
#include <vector>

#include "extended/chebyshev_series.h"
#include "extended/problem.h"

namespace filterdesign::detail::extended {

struct DesignGrid {
  // Per point, capacity points each; count in use.
  std::vector<long double> f, x, desired, weight, error;
  std::vector<std::int32_t> band;
  std::int32_t count = 0;
  // Per band: its first and last point (last < first: none) and spacing.
  std::vector<std::int32_t> bandFirst, bandLast;
  std::vector<long double> bandSpacing;
  // What the grid was last built for (cosineCount 0: not built).
  std::int32_t cosineCount = 0, density = 0;
  // The Chebyshev table of the points, when the storage holds one, and
  // whether the last errors came from it (64-bit, within a small part of
  // the level), into series.error in place of `error`.
  SeriesGrid series;
  bool errorsRounded = false;

  // For up to `capacity` points and `cosineCount` terms.
  void allocate(std::int64_t capacity, std::int32_t bandCount, std::int32_t cosineCount);
};

// Counts of points are reported up to this bound (no request may reach it).
inline constexpr std::int64_t pointCountBound = std::int64_t{1} << 40;

// The spacing and the number of points of band b at this density and count.
long double gridSpacingOf(const Problem& problem, std::int32_t gridDensity, std::int32_t cosineCount);
std::int64_t bandPointCount(const BandResponse& band, long double spacing);
// Points the grid of this density and count needs, forced zeros included.
std::int64_t gridPointCount(const Problem& problem, std::int32_t gridDensity, std::int32_t cosineCount);

// Fills the grid for the problem's cosineCount; the desired values and
// weights in the transformed form, and the Chebyshev table when it fits.
void buildDesignGrid(const Problem& problem, std::int32_t gridDensity, DesignGrid& grid);

// Distinct frequencies on the grid (touching bands share an edge).
std::int32_t distinctGridPoints(const DesignGrid& grid);

}  // namespace filterdesign::detail::extended
