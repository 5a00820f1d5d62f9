#include "lpcheck/multiplier_bound.h"

#include <cmath>

#include "lpcheck/householder.h"

namespace lpcheck {

long double multiplierLowerBound(const std::vector<long double>& terms, std::size_t n,
                                 const std::vector<long double>& weightedDesired, const std::vector<long double>& mu) {
  const std::size_t m = mu.size();
  if (m <= n || terms.size() != m * n || weightedDesired.size() != m) return 0.0L;
  std::vector<long double> columns(m * n);  // the terms column by column
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t k = 0; k < n; ++k) columns[k * m + i] = terms[i * n + k];
  }
  // Q's first n columns span the weighted terms: Q^T mu without its first
  // n components, mapped back by Q, is mu's part orthogonal to them. Done
  // twice, so that what is left is orthogonal to them to the rounding of
  // its own size, even when it is little more than the rounding of mu's.
  const Householder qr(columns, m, n);
  std::vector<long double> z = mu;
  for (int pass = 0; pass < 2; ++pass) {
    qr.applyTranspose(z);
    for (std::size_t k = 0; k < n; ++k) z[k] = 0.0L;
    qr.apply(z);
  }
  long double level = 0.0L, size = 0.0L;
  for (std::size_t i = 0; i < m; ++i) {
    level += z[i] * weightedDesired[i];
    size += fabsl(z[i]);
  }
  return size > 0.0L ? fabsl(level) / size : 0.0L;
}

}  // namespace lpcheck
