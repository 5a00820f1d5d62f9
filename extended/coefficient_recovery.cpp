#include "extended/coefficient_recovery.h"

#include <cmath>

namespace filterdesign::detail::extended {

void RecoveryStorage::allocate(std::int32_t cosineCount) {
  const auto n = static_cast<std::size_t>(cosineCount);
  samples.resize(n);
  cosines.resize(2 * n);
  series.resize(n + 2);
}

namespace {

constexpr std::int64_t termCost = 4;

}  // namespace

bool recoverTaps(const Shape& shape, const Reference& reference, RecoveryStorage& storage, double* taps,
                 const Sweeper& sweeper) {
  const std::int32_t n = shape.cosineCount;
  const std::int32_t period = 2 * n - 1;
  long double* cosines = storage.cosines.data();
  for (std::int32_t m = 0; m < period; ++m) cosines[m] = cosl(2.0L * pi * m / period);
  long double* samples = storage.samples.data();
  auto sample = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t j = first; j <= last; ++j) samples[j] = interpolate(reference, cosines[j]);
  };
  sweeper.sweep(0, n - 1, static_cast<std::int64_t>(reference.count) * termCost, sample);

  // a_k = (P_0 + 2 sum_j P_j cos(2 pi j k / period)) / period, twice that
  // for k >= 1: the inverse of P(f_j) = sum a_k cos(2 pi f_j k).
  long double* a = storage.series.data();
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

  // The amplitude's own series s_m (cos m theta, cos (m - 1/2) theta,
  // sin m theta or sin (m - 1/2) theta) from P's, and each pair of taps
  // around the centre holds s_m / 2.
  const std::int32_t N = shape.numtaps;
  auto setPair = [&](std::int32_t left, std::int32_t right, long double s) {
    const long double half = 0.5L * s;
    taps[left] = static_cast<double>(half);
    taps[right] = static_cast<double>(shape.antisymmetric ? -half : half);
  };
  if (!shape.antisymmetric && shape.oddLength) {
    const std::int32_t M = (N - 1) / 2;
    taps[M] = static_cast<double>(a[0]);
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
