#pragma once
// The exchange of a long filter started from a good reference: the same
// bands are designed first at half the cosine count (and that one at half
// again, down to a few hundred), each design's final reference scaled onto
// the next one's grid. A shorter design's extrema sit where the longer
// one's will, in proportion, so the long exchange starts nearly levelled
// and needs a few iterations where an even start needs dozens.
#include <cstdint>

#include "extended/design_grid.h"
#include "extended/exchange.h"
#include "extended/sweeper.h"

namespace filterdesign::detail::extended {

// Cosine counts above this start from a shorter design.
inline constexpr std::int32_t stagedDesignThreshold = 24;

// Designs `problem` on `grid` (filled here, for the design's count at the
// end) with `settings`; the shorter designs run on the same storage, with
// grid extrema only and a loose tolerance, and count no iterations.
//
// When a design's level falls below what the arithmetic resolves (about
// 1e-14 of the weighted desired response), the best filter of the length
// is below what 64-bit taps can show: the result is then the design of the
// shortest count that reaches that floor (result.cosineCount, with
// result.floorLimited), found by halving between the stages.
ExchangeResult designStaged(const Problem& problem, std::int32_t gridDensity, DesignGrid& grid,
                            ExchangeStorage& storage, const ExchangeSettings& settings, const Sweeper& sweeper);

}  // namespace filterdesign::detail::extended
