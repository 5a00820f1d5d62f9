#include "extended/design_grid.h"

#include <cmath>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

namespace {

// Where a forced zero's point moves, in parts of the band's spacing.
constexpr long double forcedPointOffset = 1.0E-3L;

// Points between fresh starts of a band's rotation.
constexpr std::int64_t rotationRestart = 16;

// sin and cos of 2 pi (lower + step i) for i = 0, 1, 2, ... in turn: the
// last values rotated through the step's, formed afresh by sinCosTurns at
// every rotationRestart-th point. A rotation rounds by about a unit of the
// format, so the values stay within a few units of sinCosTurns' at a tenth
// of its cost.
class TurnRotation {
 public:
  TurnRotation(long double lower, long double step) : lower_(lower), step_(step), turn_(sinCosTurns(step)) {}

  SinCos next(std::int64_t i) {
    if (i % rotationRestart == 0) {
      now_ = sinCosTurns(lower_ + step_ * static_cast<long double>(i));
    } else {
      now_ = {now_.sin * turn_.cos + now_.cos * turn_.sin, now_.cos * turn_.cos - now_.sin * turn_.sin};
    }
    return now_;
  }

 private:
  long double lower_, step_;
  SinCos turn_;
  SinCos now_{0.0L, 1.0L};
};

}  // namespace

void DesignGrid::allocate(std::int64_t capacity, std::int32_t bandCount, std::int32_t terms) {
  const auto size = static_cast<std::size_t>(capacity);
  f.resize(size);
  x.resize(size);
  desired.resize(size);
  weight.resize(size);
  error.resize(size);
  band.resize(size);
  bandFirst.resize(static_cast<std::size_t>(bandCount));
  bandLast.resize(static_cast<std::size_t>(bandCount));
  bandSpacing.resize(static_cast<std::size_t>(bandCount));
  series.allocate(capacity, terms);
}

long double gridSpacingOf(const Problem& problem, std::int32_t gridDensity, std::int32_t cosineCount) {
  long double width = 0.0L;
  for (std::int32_t b = 0; b < problem.bandCount; ++b) width += problem.bands[b].upper - problem.bands[b].lower;
  return width / (static_cast<long double>(gridDensity) * cosineCount);
}

std::int64_t bandPointCount(const BandResponse& band, long double spacing) {
  const long double intervals = ceill((band.upper - band.lower) / spacing);
  // Counts past this are refused by the caller; the bound keeps the
  // conversion defined for any spacing.
  if (!(intervals < static_cast<long double>(pointCountBound))) return pointCountBound;
  const std::int64_t count = static_cast<std::int64_t>(intervals) + 1;
  return count < 2 ? 2 : count;
}

std::int64_t gridPointCount(const Problem& problem, std::int32_t gridDensity, std::int32_t cosineCount) {
  const long double spacing = gridSpacingOf(problem, gridDensity, cosineCount);
  std::int64_t total = 0;
  for (std::int32_t b = 0; b < problem.bandCount; ++b) {
    total += bandPointCount(problem.bands[b], spacing);
    if (total > pointCountBound) return pointCountBound;
  }
  return total;
}

void buildDesignGrid(const Problem& problem, std::int32_t gridDensity, DesignGrid& grid) {
  const long double spacing = gridSpacingOf(problem, gridDensity, problem.shape.cosineCount);
  const bool zeroAtZero = forcedZeroAtZero(problem.shape);
  const bool zeroAtHalf = forcedZeroAtHalf(problem.shape);
  std::int32_t j = 0;
  for (std::int32_t b = 0; b < problem.bandCount; ++b) {
    const BandResponse& band = problem.bands[b];
    const std::int64_t count = bandPointCount(band, spacing);
    const long double step = (band.upper - band.lower) / static_cast<long double>(count - 1);
    grid.bandFirst[static_cast<std::size_t>(b)] = j;
    grid.bandSpacing[static_cast<std::size_t>(b)] = step;
    // cos 2 pi f, and the symmetry factor: 1, sin 2 pi f, or for an even
    // length cos pi f or sin pi f (half the turn).
    TurnRotation whole(band.lower, step);
    TurnRotation half(0.5L * band.lower, 0.5L * step);
    for (std::int64_t i = 0; i < count; ++i) {
      const long double spaced = band.lower + step * static_cast<long double>(i);
      long double f = i == count - 1 ? band.upper : spaced;
      // A point where the symmetry forces the gain to 0 moves a little into
      // the band: the error there is W D = 0, but beside it (a
      // differentiator's weighted error tends to a limit) it need not be.
      if (zeroAtZero && f == 0.0L) f = step * forcedPointOffset;
      if (zeroAtHalf && f == 0.5L) f = 0.5L - step * forcedPointOffset;
      const SinCos turn = whole.next(i);
      const SinCos halfTurn = problem.shape.oddLength ? SinCos{0.0L, 1.0L} : half.next(i);
      long double q = 1.0L;
      if (problem.shape.antisymmetric) {
        q = problem.shape.oddLength ? turn.sin : halfTurn.sin;
      } else if (!problem.shape.oddLength) {
        q = halfTurn.cos;
      }
      // (The last point and a moved one are not on the rotation's steps.)
      const TransformedValue value =
          f == spaced ? transformedValueOf(problem, b, f, turn.cos, q) : transformedValueAt(problem, b, f);
      const auto k = static_cast<std::size_t>(j);
      grid.f[k] = f;
      grid.x[k] = value.x;
      grid.desired[k] = value.desired;
      grid.weight[k] = value.weight;
      grid.band[k] = b;
      ++j;
    }
    grid.bandLast[static_cast<std::size_t>(b)] = j - 1;
  }
  grid.count = j;
  grid.cosineCount = problem.shape.cosineCount;
  grid.density = gridDensity;
  buildSeriesGrid(grid.x.data(), grid.weight.data(), grid.desired.data(), grid.count, problem.shape.cosineCount,
                  grid.series);
}

std::int32_t distinctGridPoints(const DesignGrid& grid) {
  std::int32_t count = 0;
  for (std::int32_t j = 0; j < grid.count; ++j) {
    if (j == 0 || grid.f[static_cast<std::size_t>(j)] != grid.f[static_cast<std::size_t>(j - 1)]) ++count;
  }
  return count;
}

}  // namespace filterdesign::detail::extended
