#pragma once
// How the exchange picks its reference: the first one, spread evenly over
// the grid or scaled from the reference of a shorter design of the same
// bands; and each next one from the extrema of the error (the multiple
// exchange): the extrema merged with the current reference, same-sign
// neighbours merged into their largest, then the
// smallest removed (with a neighbour, so that the signs keep alternating)
// until the reference has its count of points.
#include <cstdint>
#include <vector>

#include "extended/barycentric.h"
#include "extended/design_grid.h"
#include "extended/extremum_search.h"

namespace filterdesign::detail::extended {

struct SelectionStorage {
  std::vector<Extremum> kept;
  std::vector<std::int32_t> order, previous, next, indices;
  std::vector<unsigned char> alive;

  void allocate(std::int64_t capacity);
};

// The next reference, of current's count, from the extrema (ascending in
// f) and the current reference (levelled); false when fewer than that
// count alternate in sign (only a reference of level 0 lets that happen).
// With `pinned` >= 0 (a frequency the current reference holds, pinned as
// in Problem) that point stays, the extrema there are left out, and the
// others alternate once the errors above it are negated (the pinned
// point's neighbours share a sign).
bool selectReference(const ExtremumStorage& extrema, const Reference& current, SelectionStorage& storage,
                     Reference& reference, long double pinned = -1.0L);

// `count` points spread evenly over the grid's distinct frequencies; false
// when it has fewer.
bool evenReference(const DesignGrid& grid, std::int32_t count, SelectionStorage& storage, Reference& reference);
// The reference an exchange starts from without a shorter design's: one
// point in each band, the rest shared in proportion to the bands' grid
// points, evenly over each band from edge to edge (evenReference when
// there are fewer than two points for each band).
bool startingReference(const Problem& problem, const DesignGrid& grid, std::int32_t count, SelectionStorage& storage,
                       Reference& reference);

// How many points of a reference lie in each band.
inline constexpr std::int32_t maxCountedBands = 100;
struct BandCounts {
  std::int32_t count[maxCountedBands] = {};
  std::int32_t total = 0;  // 0: none
};
BandCounts bandCountsOf(const Reference& reference, std::int32_t bandCount);

// `count` points on the grid placed as `shorter` places its points: each
// band gets its share of them (in proportion, or along the line through
// `earlier`'s counts and shorter's when earlier has a total), spread along
// the band as they were. False when the grid has fewer than `count`
// distinct frequencies.
bool scaledReference(const Problem& problem, const DesignGrid& grid, const Reference& shorter, std::int32_t count,
                     const BandCounts& earlier, SelectionStorage& storage, Reference& reference);

// Whether two references hold the same points.
bool sameReference(const Reference& a, const Reference& b);

}  // namespace filterdesign::detail::extended
