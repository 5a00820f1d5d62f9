#include "extended/extremum_search.h"

#include <cmath>

#include "extended/maximum_refinement.h"

namespace filterdesign::detail::extended {

void ExtremumStorage::allocate(std::int64_t capacity) {
  candidates.resize(static_cast<std::size_t>(capacity));
  extrema.resize(static_cast<std::size_t>(capacity));
}

namespace {

// Rough cost of one term of the barycentric sum, in the pool's units.
constexpr std::int64_t termCost = 4;
// Evaluations a refinement takes, roughly.
constexpr std::int64_t refinementEvaluations = 8;
// A refinement ends when its bracket is below this part of the grid spacing.
constexpr long double refinementTolerance = 1.0E-5L;
constexpr long double hugeError = 1.0E4000L;

struct SignedError {
  const Problem* problem;
  const Reference* reference;
  std::int32_t band;
  long double sign;
};

long double signedError(const void* context, long double f) {
  const auto& c = *static_cast<const SignedError*>(context);
  return c.sign * weightedErrorAt(*c.problem, *c.reference, c.band, f);
}

struct RoundedError {
  const Problem* problem;
  const SeriesGrid* series;
  std::int32_t band;
  double sign;
};

// The weighted error W (D - Q P(cos 2 pi f)) in 64-bit arithmetic, P from
// the grid's Chebyshev series: only to find where a lobe peaks.
double roundedSignedError(const void* context, double turns) {
  const auto& c = *static_cast<const RoundedError*>(context);
  const Shape& shape = c.problem->shape;
  const long double f = turns;
  constexpr double twoPi = 6.283185307179586476925286766559;
  double q = 1.0;
  if (!shape.antisymmetric) {
    if (!shape.oddLength) q = std::cos(0.5 * twoPi * turns);
  } else {
    q = std::sin((shape.oddLength ? twoPi : 0.5 * twoPi) * turns);
  }
  const BandValue value = bandValueAt(c.problem->bands[c.band], f);
  const double p = roundedSeriesAt(*c.series, std::cos(twoPi * turns));
  return c.sign * static_cast<double>(value.weight) * (static_cast<double>(value.desired) - q * p);
}

}  // namespace

void evaluateGridErrors(DesignGrid& grid, const Reference& reference, const Sweeper& sweeper) {
  SeriesGrid& series = grid.series;
  const bool rounded = series.terms == reference.count - 1 && seriesFromReference(reference, series) &&
                       series.roundingBound + static_cast<long double>(series.terms) * series.referenceMiss <=
                           seriesLevelFraction * fabsl(reference.deviation);
  grid.errorsRounded = rounded;
  auto errors = [&](std::int32_t first, std::int32_t last) {
    if (rounded) {
      // (The coefficients are finite and bounded: so are these errors.)
      double* error = series.error.get();
      seriesErrorsAtPoints(series, first, last, error);
      return;
    }
    for (std::int32_t j = first; j <= last; ++j) {
      if (grid.weight[j] == 0.0L) {
        grid.error[j] = 0.0L;
        continue;
      }
      const long double e = grid.weight[j] * (grid.desired[j] - interpolate(reference, grid.x[j]));
      // Where the rounding of a poor reference's polynomial overflows, the
      // error counts as very large (of no sign when it is NaN): the next
      // reference goes there.
      grid.error[j] = std::isfinite(e) ? e : (e < 0.0L ? -hugeError : hugeError);
    }
  };
  sweeper.sweep(0, grid.count - 1, static_cast<std::int64_t>(reference.count) * termCost, errors);
}

void findExtrema(const Problem& problem, const DesignGrid& grid, const Reference& reference, bool refine,
                 ExtremumStorage& storage, const Sweeper& sweeper, long double searchRounding) {
  // Local maxima of |error| within each band: a point at least as large as
  // the one before it and larger than the one after it, measured with its
  // own sign (a neighbour of the other sign is always smaller).
  std::int32_t count = 0;
  const bool rounded = grid.errorsRounded;
  const double* roundedError = grid.series.error.get();
  for (std::int32_t b = 0; b < problem.bandCount; ++b) {
    const std::int32_t first = grid.bandFirst[b], last = grid.bandLast[b];
    if (rounded) {
      for (std::int32_t j = first; j <= last; ++j) {
        const double e = roundedError[j];
        const double before = j == first ? e : roundedError[j - 1];
        const bool peak = e < 0.0 ? e <= before && (j == last || e < roundedError[j + 1])
                                  : e >= before && (j == last || e > roundedError[j + 1]);
        if (peak) storage.candidates[count++] = j;
      }
      continue;
    }
    for (std::int32_t j = first; j <= last; ++j) {
      const long double e = grid.error[j];
      const long double s = e < 0.0L ? -1.0L : 1.0L;
      const bool aboveBefore = j == first || s * e >= s * grid.error[j - 1];
      const bool aboveAfter = j == last || s * e > s * grid.error[j + 1];
      if (aboveBefore && aboveAfter) storage.candidates[count++] = j;
    }
  }
  storage.count = count;
  auto refineBlock = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t c = from; c <= to; ++c) {
      const std::int32_t j = storage.candidates[c];
      const std::int32_t b = grid.band[j];
      const long double e = rounded ? static_cast<long double>(roundedError[j]) : grid.error[j];
      Extremum& extremum = storage.extrema[c];
      extremum = {grid.f[j], e, b};
      if (!refine || e == 0.0L) continue;
      const long double sign = e < 0.0L ? -1.0L : 1.0L;
      const SignedError context{&problem, &reference, b, sign};
      const std::int32_t first = grid.bandFirst[b];
      const std::int32_t points = grid.bandLast[b] - first + 1;
      const long double tolerance = grid.bandSpacing[b] * refinementTolerance;
      Maximum peak;
      if (rounded && grid.series.curveBound <= searchRounding) {
        // The 64-bit series finds the peak; the error there (and at the
        // start, unless the peak is surely above it) is then measured in
        // extended precision, and the larger stands.
        const RoundedError roundedContext{&problem, &grid.series, b, static_cast<double>(sign)};
        // The point and its neighbours in the band, searched in 64 bits.
        const std::int32_t low = j > first ? j - 1 : j;
        const std::int32_t high = j - first + 1 < points ? j + 1 : j;
        double frequency[3];
        for (std::int32_t q = low; q <= high; ++q) frequency[q - low] = static_cast<double>(grid.f[q]);
        const RoundedMaximum search = refineRoundedMaximum(
            roundedSignedError, &roundedContext, frequency, &roundedError[low], static_cast<double>(sign), j - low,
            high - low + 1, static_cast<double>(sign * e), static_cast<double>(tolerance));
        const auto located = static_cast<long double>(search.f);
        // Each 64-bit value lies within its rounding bound of the series,
        // and the series within `terms` misses of the reference's
        // polynomial: a peak that rises above the start by more than all
        // of them is the larger in extended precision too, and the start
        // need not be measured.
        const long double margin = grid.series.roundingBound + grid.series.curveBound +
                                   2.0L * static_cast<long double>(grid.series.terms) * grid.series.referenceMiss;
        if (search.moved && search.value - sign * e > margin) {
          peak = {located, signedError(&context, located)};
        } else {
          peak = {grid.f[j], signedError(&context, grid.f[j])};
          if (search.moved) {
            const long double there = signedError(&context, located);
            if (there > peak.value) peak = {located, there};
          }
        }
      } else if (rounded) {
        // The start in extended precision, its neighbours' 64-bit values
        // only shaping the first step.
        const std::int32_t low = j > first ? j - 1 : j;
        const std::int32_t high = j - first + 1 < points ? j + 1 : j;
        long double window[3];
        for (std::int32_t q = low; q <= high; ++q) window[q - low] = roundedError[q];
        peak = refineSampledMaximum(signedError, &context, &grid.f[low], window, sign, j - low, high - low + 1,
                                    signedError(&context, grid.f[j]), tolerance);
      } else {
        peak = refineSampledMaximum(signedError, &context, &grid.f[first], &grid.error[first], sign, j - first, points,
                                    sign * e, tolerance);
      }
      extremum.f = peak.f;
      extremum.error = sign * peak.value;
    }
  };
  const std::int64_t cost = refine ? static_cast<std::int64_t>(reference.count) * termCost * refinementEvaluations : 1;
  sweeper.sweep(0, count - 1, cost, refineBlock);
}

}  // namespace filterdesign::detail::extended
