/*
 * Fits the polynomial whose weighted error alternates over a set of points, and evaluates it
 * elsewhere. The steps share one Reference and depend on their order: evaluateReferencePoints
 * fills x, desired and weight, levelReference derives gamma, deviation and value from them, and
 * only then can interpolate or weightedErrorAt be used. interpolateValues puts other values
 * through the same points and reuses gamma, which depends on x alone.
 */
#include "extended/barycentric.h"

#include <algorithm>
#include <cmath>

#include "extended/design_grid.h"
#include "extended/power_of_two.h"

namespace filterdesign::detail::extended {

// Leaves count untouched; it must not exceed this capacity, since the loops below index up to it
// unchecked.
void Reference::allocate(std::int32_t capacity) {
  const auto size = static_cast<std::size_t>(capacity);
  f.resize(size);
  x.resize(size);
  desired.resize(size);
  weight.resize(size);
  gamma.resize(size);
  value.resize(size);
  band.resize(size);
}

namespace {

// Finds f by exact equality, so a frequency that differs in its last bit misses the grid and is
// computed directly, as is one in a band without grid points (last < first).
TransformedValue pointValue(const Problem& problem, const DesignGrid* grid, std::int32_t band, long double f) {
  if (grid != nullptr && static_cast<std::size_t>(band) < grid->bandFirst.size()) {
    const std::int32_t first = grid->bandFirst[static_cast<std::size_t>(band)];
    const std::int32_t last = grid->bandLast[static_cast<std::size_t>(band)];
    const long double* frequencies = grid->f.data();
    if (last >= first) {
      const long double* at = std::lower_bound(frequencies + first, frequencies + last + 1, f);
      if (at != frequencies + last + 1 && *at == f) {
        const auto j = static_cast<std::size_t>(at - frequencies);
        return {grid->x[j], grid->desired[j], grid->weight[j]};
      }
    }
  }
  return transformedValueAt(problem, band, f);
}

}  // namespace

void evaluateReferencePoints(const Problem& problem, Reference& reference, const DesignGrid* grid) {
  for (std::int32_t k = 0; k < reference.count; ++k) {
    const TransformedValue value = pointValue(problem, grid, reference.band[k], reference.f[k]);
    reference.x[k] = value.x;
    reference.desired[k] = value.desired;
    reference.weight[k] = value.weight;
    // A zero transformed weight is left alone, because q would be zero and the division by it not
    // finite.
    if (reference.f[k] == problem.pinnedFrequency && value.weight > 0.0L) {
      // No error term: an infinite weight levels it to pinnedValue itself.
      const long double q = value.weight / bandValueAt(problem.bands[reference.band[k]], reference.f[k]).weight;
      // q is the transformed weight over the band's own, and dividing by it puts pinnedValue on
      // the scale of the transformed desired values: weights 0.5 and 1 give q = 0.5, and a pinned
      // 1 becomes 2.
      reference.desired[k] = problem.pinnedValue / q;
      reference.weight[k] = HUGE_VALL;
    }
  }
}

namespace {

// Rough cost of one factor of a weight's product, in the pool's units.
constexpr std::int64_t factorCost = 3;

}  // namespace

// Needs at least one point. After a false return gamma and value are already overwritten, so the
// reference must not be interpolated.
bool levelReference(Reference& reference, const Sweeper& sweeper) {
  const std::int32_t count = reference.count;
  long double low = reference.x[0], high = reference.x[0];
  for (std::int32_t k = 1; k < count; ++k) {
    if (reference.x[k] < low) low = reference.x[k];
    if (reference.x[k] > high) high = reference.x[k];
  }
  // Each difference scaled by 4 / (span of the points), the capacity of
  // their interval, keeps the products near 1; the binary exponent is
  // carried apart besides, so that no product leaves the range of the
  // format however the points crowd.
  const long double scale = high > low ? 4.0L / (high - low) : 1.0L;
  std::vector<long double>& gamma = reference.gamma;
  // The exponent of each weight, kept in `value` until the weights are
  // normalised (value is written below).
  std::vector<long double>& exponent = reference.value;
  const long double* x = reference.x.data();
  // The reciprocal flips the exponent's sign: a product of 0.5 x 2^10 is kept as gamma 2 with
  // exponent -10.
  auto finish = [&](std::int32_t k, long double product, long total) {
    int e = 0;
    product = fractionAndExponent(product, e);
    total += e;
    gamma[k] = 1.0L / product;
    exponent[k] = static_cast<long double>(-total);
  };
  // Each k writes only its own gamma and exponent and reads just x, so the ranges given to the
  // sweeper are independent.
  auto weights = [&](std::int32_t first, std::int32_t last) {
    std::int32_t k = first;
    // Two weights at a time, each its factors in the same order as alone:
    // their products do not wait on one another.
    for (; k + 1 <= last; k += 2) {
      const long double x0 = x[k], x1 = x[k + 1];
      long double product0 = 1.0L, product1 = 1.0L;
      long total0 = 0, total1 = 0;
      for (std::int32_t j = 0; j < count; ++j) {
        const long double xj = x[j];
        if (j != k) product0 *= scale * (x0 - xj);
        if (j != k + 1) product1 *= scale * (x1 - xj);
        // A scaled difference is at most about 4, so 32 factors raise a product by no more than
        // about 2^64 between two extractions.
        if ((j & 31) == 31) {
          int e = 0;
          // Skipped at the point's own j, as the single loop's continue does, so pairing leaves
          // the rounding alike. For k = 31 the first extraction then comes at j = 63, after 63
          // factors.
          if (j != k) {
            product0 = fractionAndExponent(product0, e);
            total0 += e;
          }
          if (j != k + 1) {
            product1 = fractionAndExponent(product1, e);
            total1 += e;
          }
        }
      }
      finish(k, product0, total0);
      finish(k + 1, product1, total1);
    }
    // Takes the one point left over when the range has an odd length.
    for (; k <= last; ++k) {
      const long double xk = x[k];
      long double product = 1.0L;
      long total = 0;
      for (std::int32_t j = 0; j < count; ++j) {
        if (j == k) continue;
        product *= scale * (xk - x[j]);
        if ((j & 31) == 31) {
          int e = 0;
          product = fractionAndExponent(product, e);
          total += e;
        }
      }
      finish(k, product, total);
    }
  };
  sweeper.sweep(0, count - 1, static_cast<std::int64_t>(count) * factorCost, weights);
  // Exponents are taken relative to the largest, so -10 and -13 become 0 and -3. The common factor
  // dropped here cancels in delta and in the interpolation, which are both ratios of sums over
  // gamma.
  long double largest = exponent[0];
  for (std::int32_t k = 1; k < count; ++k) {
    if (exponent[k] > largest) largest = exponent[k];
  }
  for (std::int32_t k = 0; k < count; ++k) {
    gamma[k] = scaledByPowerOfTwo(gamma[k], static_cast<int>(exponent[k] - largest));
  }

  long double numerator = 0.0L, denominator = 0.0L;
  for (std::int32_t k = 0; k < count; ++k) {
    numerator += gamma[k] * reference.desired[k];
    // An infinite weight makes this term zero, and its level below too, so a pinned point's value
    // is exactly its desired one.
    const long double term = gamma[k] / reference.weight[k];
    denominator += k % 2 == 0 ? term : -term;
  }
  // With x = 0 and 1, desired 0 and 1 and unit weights, gamma is in the ratio -1 to 1, so delta =
  // 1 / -2 = -0.5 and both values become 0.5: a constant with errors -0.5 and +0.5.
  const long double delta = numerator / denominator;
  // Tested before deviation is assigned, so the previous deviation survives this failure, while
  // value still holds exponents.
  if (!std::isfinite(delta)) return false;
  reference.deviation = delta;
  for (std::int32_t k = 0; k < count; ++k) {
    const long double level = delta / reference.weight[k];
    reference.value[k] = reference.desired[k] - (k % 2 == 0 ? level : -level);
    if (!std::isfinite(reference.value[k]) || !std::isfinite(gamma[k])) return false;
  }
  return true;
}

long double interpolate(const Reference& reference, long double x) {
  return interpolateValues(reference, reference.value.data(), x);
}

long double interpolateValues(const Reference& reference, const long double* value, long double x) {
  long double numerator = 0.0L, denominator = 0.0L;
  const long double* xs = reference.x.data();
  const long double* gamma = reference.gamma.data();
  const std::int32_t count = reference.count;
  std::int32_t k = 0;
  // Two terms to a division: gamma_1 / d_1 = gamma_1 d_2 / (d_1 d_2). The
  // extended format's range holds the products of any two differences.
  for (; k + 1 < count; k += 2) {
    const long double d1 = x - xs[k], d2 = x - xs[k + 1];
    // At a reference point the quotient would divide by zero, so the stored value is returned as
    // it is.
    if (d1 == 0.0L) return value[k];
    if (d2 == 0.0L) return value[k + 1];
    const long double r = 1.0L / (d1 * d2);
    // With d1 = 2 and d2 = 4, r is 1/8 and d2 * r is 1/2, which is 1 / d1.
    const long double t1 = gamma[k] * d2 * r, t2 = gamma[k + 1] * d1 * r;
    numerator += t1 * value[k] + t2 * value[k + 1];
    denominator += t1 + t2;
  }
  if (k < count) {
    const long double difference = x - xs[k];
    if (difference == 0.0L) return value[k];
    const long double term = gamma[k] / difference;
    numerator += term * value[k];
    denominator += term;
  }
  return numerator / denominator;
}

long double weightedErrorAt(const Problem& problem, const Reference& reference, std::int32_t band, long double f) {
  const TransformedValue value = transformedValueAt(problem, band, f);
  // Returning here skips the interpolation and keeps a result that is not finite from turning a
  // zero weight into a NaN.
  if (value.weight == 0.0L) return 0.0L;
  return value.weight * (value.desired - interpolate(reference, value.x));
}

}  // namespace filterdesign::detail::extended
