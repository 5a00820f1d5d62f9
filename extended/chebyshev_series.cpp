#include "extended/chebyshev_series.h"

#include <cmath>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

void SeriesGrid::allocate(std::int64_t pointCapacity, std::int32_t termCapacity) {
  const std::int32_t most = termCapacity < 1 ? 1 : termCapacity;
  const std::int64_t entries = pointCapacity * most;
  terms = 0;
  if (most > seriesTermLimit || entries > seriesTableLimit) {
    capacity = 0;
    return;
  }
  capacity = entries;
  const auto size = static_cast<std::size_t>(most);
  table = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(entries));
  cosines = std::make_unique_for_overwrite<long double[]>(2 * size);
  samples = std::make_unique_for_overwrite<long double[]>(size);
  coefficients = std::make_unique_for_overwrite<long double[]>(size);
  rounded = std::make_unique_for_overwrite<double[]>(size);
  weight = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(pointCapacity));
  desired = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(pointCapacity));
  error = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(pointCapacity));
}

void buildSeriesGrid(const long double* x, const long double* weight, const long double* desired, std::int32_t points,
                     std::int32_t terms, SeriesGrid& series) {
  series.terms = 0;
  series.points = points;
  if (series.capacity == 0 || terms < 1 || terms > seriesTermLimit ||
      static_cast<std::int64_t>(points) * terms > series.capacity) {
    return;
  }
  // T_k(x) by its recurrence in extended precision: the rounding grows as
  // k^2 near x = +-1, below a 64-bit unit for k < seriesTermLimit. Two
  // rows at a time, each by its own recurrence as alone: the two chains of
  // dependent products do not wait on one another (more than two no longer
  // fit the x87 registers).
  long double largest = 0.0L, weighted = 0.0L;
  for (std::int32_t j = 0; j < points; ++j) {
    series.weight[static_cast<std::size_t>(j)] = static_cast<double>(weight[j]);
    series.desired[static_cast<std::size_t>(j)] = static_cast<double>(desired[j]);
    const long double w = weight[j] * fabsl(desired[j]);
    if (w > weighted) weighted = w;  // as fmaxl: a NaN is passed over
    if (weight[j] > largest) largest = weight[j];
  }
  const auto rowOf = [&](std::int32_t row) {
    return &series.table[static_cast<std::size_t>(row) * static_cast<std::size_t>(terms)];
  };
  std::int32_t j = 0;
  for (; j + 1 < points; j += 2) {
    double* row0 = rowOf(j);
    double* row1 = rowOf(j + 1);
    const long double x0 = x[j], x1 = x[j + 1];
    long double before0 = 1.0L, now0 = x0, before1 = 1.0L, now1 = x1;
    row0[0] = row1[0] = 1.0;
    if (terms > 1) {
      row0[1] = static_cast<double>(x0);
      row1[1] = static_cast<double>(x1);
    }
    for (std::int32_t k = 2; k < terms; ++k) {
      const long double next0 = 2.0L * x0 * now0 - before0;
      const long double next1 = 2.0L * x1 * now1 - before1;
      before0 = now0;
      now0 = next0;
      before1 = now1;
      now1 = next1;
      row0[k] = static_cast<double>(next0);
      row1[k] = static_cast<double>(next1);
    }
  }
  if (j < points) {
    double* row = rowOf(j);
    const long double xj = x[j];
    long double before = 1.0L, now = xj;
    row[0] = 1.0;
    if (terms > 1) row[1] = static_cast<double>(xj);
    for (std::int32_t k = 2; k < terms; ++k) {
      const long double next = 2.0L * xj * now - before;
      before = now;
      now = next;
      row[k] = static_cast<double>(next);
    }
  }
  if (terms > 1) {
    const std::int32_t period = 2 * (terms - 1);
    for (std::int32_t i = 0; i < period; ++i) {
      series.cosines[static_cast<std::size_t>(i)] = cosTurns(static_cast<long double>(i) / period);
    }
  }
  series.largestWeight = largest;
  series.largestWeighted = weighted;
  series.terms = terms;
}

bool seriesFromReference(const Reference& reference, SeriesGrid& series) {
  const std::int32_t n = series.terms;
  if (n == 0) return false;
  long double* samples = series.samples.get();
  long double* a = series.coefficients.get();
  if (n == 1) {
    a[0] = interpolate(reference, 0.0L);
  } else {
    // a_k = (P_0 + (-1)^k P_{n-1} + 2 sum_{0<m<n-1} P_m cos(pi k m / (n - 1))) / (n - 1),
    // the first and last halved: the transform of the samples at
    // cos(pi m / (n - 1)).
    const std::int32_t period = 2 * (n - 1);
    const long double* cosines = series.cosines.get();
    for (std::int32_t m = 0; m < n; ++m) samples[m] = interpolate(reference, cosines[m]);
    for (std::int32_t k = 0; k < n; ++k) {
      long double sum = 0.0L;
      std::int32_t index = 0;
      for (std::int32_t m = 1; m + 1 < n; ++m) {
        index += k;
        if (index >= period) index -= period;
        sum += samples[m] * cosines[index];
      }
      const long double last = k % 2 == 0 ? samples[n - 1] : -samples[n - 1];
      long double value = (samples[0] + last + 2.0L * sum) / static_cast<long double>(n - 1);
      if (k == 0 || k == n - 1) value *= 0.5L;
      a[k] = value;
    }
  }
  long double total = 0.0L;
  for (std::int32_t k = 0; k < n; ++k) {
    total += fabsl(a[k]);
    series.rounded[static_cast<std::size_t>(k)] = static_cast<double>(a[k]);
  }
  if (!std::isfinite(total)) return false;
  // Each T_k(x_j) and a_k rounded to 64 bits, and n products summed: at
  // most (n + 4) units of 2^-52 of sum |a_k|; W' and D' rounded to 64 bits
  // and their products, two more of |W' D'| (and of |W' P|, within the
  // first). Off the grid, Clenshaw's recurrence rounds by up to n^2 units
  // of sum |a_k| near x = +-1, and x's rounding moves P by |P'| <= n^2 sum
  // |a_k| times its unit.
  constexpr long double unit = 2.220446049250313080847263336181640625E-16L;  // 2^-52
  const auto terms = static_cast<long double>(n);
  series.roundingBound = unit * ((terms + 6.0L) * series.largestWeight * total + 2.0L * series.largestWeighted);
  series.curveBound =
      unit * ((2.0L * terms * terms + terms + 8.0L) * series.largestWeight * total + 2.0L * series.largestWeighted);
  // The degree-n part that the rounding of the levelling leaves in the
  // barycentric form, which n samples cannot hold: its size at the
  // reference points.
  long double miss = 0.0L;
  const auto missAt = [&](std::int32_t k, long double value) {
    const long double weight = reference.weight[k];
    const long double off = fabsl(value - reference.value[k]);
    // (A pinned point's weight is infinite: its miss counts at the grid's largest.)
    const long double weighted = (std::isfinite(weight) ? weight : series.largestWeight) * off;
    if (weighted > miss) miss = weighted;  // as fmaxl: a NaN is passed over
  };
  // Two points at a time, each by Clenshaw's recurrence as seriesAt runs
  // it: the two chains do not wait on one another.
  std::int32_t k = 0;
  for (; k + 1 < reference.count; k += 2) {
    const long double x0 = reference.x[k], x1 = reference.x[k + 1];
    long double b10 = 0.0L, b20 = 0.0L, b11 = 0.0L, b21 = 0.0L;
    for (std::int32_t t = n - 1; t >= 1; --t) {
      const long double next0 = a[t] + 2.0L * x0 * b10 - b20;
      const long double next1 = a[t] + 2.0L * x1 * b11 - b21;
      b20 = b10;
      b10 = next0;
      b21 = b11;
      b11 = next1;
    }
    missAt(k, a[0] + x0 * b10 - b20);
    missAt(k + 1, a[0] + x1 * b11 - b21);
  }
  if (k < reference.count) missAt(k, seriesAt(series, reference.x[k]));
  series.referenceMiss = miss;
  return std::isfinite(miss);
}

long double seriesAt(const SeriesGrid& series, long double x) {
  const long double* a = series.coefficients.get();
  long double b1 = 0.0L, b2 = 0.0L;
  for (std::int32_t k = series.terms - 1; k >= 1; --k) {
    const long double b = a[k] + 2.0L * x * b1 - b2;
    b2 = b1;
    b1 = b;
  }
  return a[0] + x * b1 - b2;
}

namespace {

inline double errorAtPoint(const SeriesGrid& series, std::int32_t j) {
  const std::int32_t n = series.terms;
  const double* row = &series.table[static_cast<std::size_t>(j) * static_cast<std::size_t>(n)];
  const double* a = series.rounded.get();
  // Four partial sums, so that the products need not wait on one another.
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::int32_t k = 0;
  for (; k + 3 < n; k += 4) {
    s0 += a[k] * row[k];
    s1 += a[k + 1] * row[k + 1];
    s2 += a[k + 2] * row[k + 2];
    s3 += a[k + 3] * row[k + 3];
  }
  for (; k < n; ++k) s0 += a[k] * row[k];
  const auto at = static_cast<std::size_t>(j);
  return series.weight[at] * (series.desired[at] - ((s0 + s1) + (s2 + s3)));
}

}  // namespace

double seriesErrorAtPoint(const SeriesGrid& series, std::int32_t j) { return errorAtPoint(series, j); }

void seriesErrorsAtPoints(const SeriesGrid& series, std::int32_t first, std::int32_t last, double* error) {
  for (std::int32_t j = first; j <= last; ++j) error[j] = errorAtPoint(series, j);
}

double roundedSeriesAt(const SeriesGrid& series, double x) {
  const double* a = series.rounded.get();
  const double twoX = 2.0 * x;
  double b1 = 0.0, b2 = 0.0;
  for (std::int32_t k = series.terms - 1; k >= 1; --k) {
    const double b = a[k] + twoX * b1 - b2;
    b2 = b1;
    b1 = b;
  }
  return a[0] + x * b1 - b2;
}

}  // namespace filterdesign::detail::extended
