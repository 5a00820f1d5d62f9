#include "extended/coefficient_recovery.h"

#include <cmath>

#include "extended/turns.h"

namespace filterdesign::detail::extended {

void RecoveryStorage::allocate(std::int32_t cosineCount) {
  const auto n = static_cast<std::size_t>(cosineCount);
  samples.resize(n);
  cosines.resize(2 * n);
  series.resize(n + 2);
  correction.resize(n + 2);
  residual.resize(n + 1);
}

namespace {

constexpr std::int64_t termCost = 4;
// Refinement passes at most, and the weighted miss at the reference they
// aim below, in parts of the level.
constexpr std::int32_t refinementPasses = 3;
constexpr long double refinementTarget = 1.0E-9L;

// sum_k a_k cos(2 pi f k), k < count, by a rotation set afresh from the
// sine and cosine in turns every few terms (rounding grows with the square
// root of the count).
long double cosineSeriesAt(const long double* a, std::int32_t count, long double f) {
  const SinCos step = sinCosTurns(f);
  const long double stepSin = step.sin, stepCos = step.cos;
  long double sum = a[0];
  long double c = 1.0L, s = 0.0L;
  for (std::int32_t k = 1; k < count; ++k) {
    if ((k & 31) == 0) {
      const SinCos start = sinCosTurns(static_cast<long double>(k) * f);
      s = start.sin;
      c = start.cos;
    } else {
      const long double next = c * stepCos - s * stepSin;
      s = s * stepCos + c * stepSin;
      c = next;
    }
    sum += a[k] * c;
  }
  return sum;
}

}  // namespace

bool recoverTaps(const Shape& shape, const Reference& reference, RecoveryStorage& storage, double* taps,
                 long double& rounding, const Sweeper& sweeper) {
  const std::int32_t n = shape.cosineCount;
  const std::int32_t period = 2 * n - 1;
  long double* cosines = storage.cosines.data();
  for (std::int32_t m = 0; m < period; ++m) cosines[m] = cosTurns(static_cast<long double>(m) / period);
  long double* samples = storage.samples.data();

  // The series of the polynomial through `values` at the reference: its
  // samples at f_j = j / period and their inverse transform,
  // a_k = (P_0 + 2 sum_j P_j cos(2 pi j k / period)) / period, twice that
  // for k >= 1.
  auto seriesThrough = [&](const long double* values, long double* a) {
    auto sample = [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t j = first; j <= last; ++j) samples[j] = interpolateValues(reference, values, cosines[j]);
    };
    sweeper.sweep(0, n - 1, static_cast<std::int64_t>(reference.count) * termCost, sample);
    auto transform = [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t k = first; k <= last; ++k) {
        long double sum = 0.0L;
        std::int32_t index = 0;
        for (std::int32_t j = 1; j < n; ++j) {
          index += k;
          if (index >= period) index -= period;
          sum += samples[j] * cosines[index];
        }
        const long double value = (samples[0] + 2.0L * sum) / period;
        a[k] = k == 0 ? value : 2.0L * value;
      }
    };
    sweeper.sweep(0, n - 1, static_cast<std::int64_t>(n) * termCost, transform);
    a[n] = 0.0L;
    a[n + 1] = 0.0L;
  };
  long double* a = storage.series.data();
  seriesThrough(reference.value.data(), a);

  // Where the polynomial is large between the bands, its samples there
  // carry that size's rounding into every coefficient. Iterative
  // refinement takes it out: the series is evaluated at the reference
  // points directly, and the polynomial through what it misses there is
  // added, until the miss is far below the level. Of the miss at the
  // count + 1 points, the part that alternates as the level does, (-1)^k
  // eta / W_k, is a change of the level alone: no series of count terms
  // takes it out (the polynomial through it has degree count), and one
  // sampled at count points would fold it onto the lower terms. It is
  // left, and the rest, which a series of count terms meets exactly, is
  // what each pass takes out.
  const long double level = fabsl(reference.deviation);
  long double* residual = storage.residual.data();
  long double* correction = storage.correction.data();
  for (std::int32_t pass = 0; pass < refinementPasses; ++pass) {
    long double worst = 0.0L;
    auto miss = [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t k = first; k <= last; ++k) {
        residual[k] = reference.value[k] - cosineSeriesAt(a, n, reference.f[k]);
      }
    };
    sweeper.sweep(0, reference.count - 1, static_cast<std::int64_t>(n) * termCost, miss);
    long double numerator = 0.0L, denominator = 0.0L;
    for (std::int32_t k = 0; k < reference.count; ++k) {
      numerator += reference.gamma[k] * residual[k];
      const long double term = reference.gamma[k] / reference.weight[k];
      denominator += k % 2 == 0 ? term : -term;
    }
    const long double eta = numerator / denominator;
    if (std::isfinite(eta)) {
      for (std::int32_t k = 0; k < reference.count; ++k) {
        const long double shift = eta / reference.weight[k];
        residual[k] -= k % 2 == 0 ? shift : -shift;
      }
    }
    for (std::int32_t k = 0; k < reference.count; ++k) {
      const long double weighted = fabsl(residual[k]) * reference.weight[k];
      if (weighted > worst) worst = weighted;  // as fmaxl: a NaN is passed over
    }
    storage.miss = worst;
    if (!(worst > refinementTarget * level)) break;
    seriesThrough(residual, correction);
    for (std::int32_t k = 0; k < n; ++k) a[k] += correction[k];
  }

  // The amplitude's own series s_m (cos m theta, cos (m - 1/2) theta,
  // sin m theta or sin (m - 1/2) theta) from P's, and each pair of taps
  // around the centre holds s_m / 2.
  const std::int32_t N = shape.numtaps;
  // The rounding to 64 bits of each tap, summed: a bound on how far it
  // moves the amplitude.
  rounding = 0.0L;
  auto setPair = [&](std::int32_t left, std::int32_t right, long double s) {
    const long double half = 0.5L * s;
    taps[left] = static_cast<double>(half);
    taps[right] = static_cast<double>(shape.antisymmetric ? -half : half);
    rounding += 2.0L * fabsl(static_cast<long double>(taps[left]) - half);
  };
  if (!shape.antisymmetric && shape.oddLength) {
    const std::int32_t M = (N - 1) / 2;
    taps[M] = static_cast<double>(a[0]);
    rounding += fabsl(static_cast<long double>(taps[M]) - a[0]);
    for (std::int32_t k = 1; k <= M; ++k) setPair(M - k, M + k, a[k]);
  } else if (!shape.antisymmetric) {
    // cos(pi f) cos(2 pi f k) = (cos(2 pi f (k + 1/2)) + cos(2 pi f (k - 1/2))) / 2
    setPair(n - 1, n, a[0] + 0.5L * a[1]);
    for (std::int32_t m = 2; m <= n; ++m) setPair(n - m, n - 1 + m, 0.5L * (a[m - 1] + a[m]));
  } else if (shape.oddLength) {
    // sin(2 pi f) cos(2 pi f k) = (sin(2 pi f (k + 1)) - sin(2 pi f (k - 1))) / 2
    const std::int32_t M = (N - 1) / 2;
    taps[M] = 0.0;
    if (M >= 1) setPair(M - 1, M + 1, a[0] - 0.5L * a[2]);
    for (std::int32_t m = 2; m <= M; ++m) setPair(M - m, M + m, 0.5L * (a[m - 1] - a[m + 1]));
  } else {
    // sin(pi f) cos(2 pi f k) = (sin(2 pi f (k + 1/2)) - sin(2 pi f (k - 1/2))) / 2
    setPair(n - 1, n, a[0] - 0.5L * a[1]);
    for (std::int32_t m = 2; m <= n; ++m) setPair(n - m, n - 1 + m, 0.5L * (a[m - 1] - a[m]));
  }
  for (std::int32_t i = 0; i < N; ++i) {
    if (!std::isfinite(taps[i])) return false;
  }
  return true;
}

}  // namespace filterdesign::detail::extended
