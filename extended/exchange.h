#pragma once
// The exchange itself. Each iteration levels the reference (the polynomial
// whose weighted error is +-delta there), finds every local extremum of the
// error and takes the next reference from them. It ends on the proof of
// optimality rather than a count: when the largest error found is within
// `tolerance` of |delta| the error equioscillates at the reference, and
// |delta| <= best possible error <= largest error.
#include <cstdint>

#include "extended/barycentric.h"
#include "extended/design_grid.h"
#include "extended/extremum_search.h"
#include "extended/reference_selection.h"
#include "extended/sweeper.h"

namespace filterdesign::detail::extended {

enum class ExchangeEnd : std::int32_t {
  Levelled,  // largest error within the tolerance of |delta|
  Stalled,   // the reference came back unchanged
  IterationLimit,
  BrokeDown,      // a level that is not finite
  TooFewExtrema,  // the error alternates at fewer points than the reference needs
};

struct ExchangeSettings {
  std::int32_t iterationLimit = 100;
  long double tolerance = 1.0E-7L;  // on largest error / |delta| - 1
  // Past this spread an iteration that halves it no more is the last: the
  // arithmetic's floor.
  long double floorTolerance = 1.0E-6L;
  // A largest error at or below this is 0: the polynomial meets the bands
  // to the rounding of extended precision (an exactly realizable design).
  long double exactLevel = 0.0L;
  bool refine = true;              // extrema off the grid
  long double* history = nullptr;  // |delta| of each iteration, iterationLimit entries, or null
};

struct ExchangeResult {
  ExchangeEnd end = ExchangeEnd::BrokeDown;
  std::int32_t iterations = 0;
  long double spread = 0.0L;     // largest error / |delta| - 1 at the end
  std::int32_t cosineCount = 0;  // of the design (staged designs)
  bool floorLimited = false;     // see designStaged
};

struct ExchangeStorage {
  Reference current, next;
  Reference candidate, saved;  // a second start to compare; a kept reference
  ExtremumStorage extrema;
  SelectionStorage selection;
};

// Runs the exchange from storage.current (its points set); at the end
// storage.current is levelled and holds the final reference (for a
// breakdown: the last that could be levelled, when there was one).
ExchangeResult runExchange(const Problem& problem, DesignGrid& grid, ExchangeStorage& storage,
                           const ExchangeSettings& settings, const Sweeper& sweeper);

}  // namespace filterdesign::detail::extended
