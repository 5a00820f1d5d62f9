/*
 * Reduces the columns from left to right, keeping each reflection vector where the entries it
 * zeroes were, then replays the stored reflections on single vectors.
 */
#include "lpcheck/householder.h"

#include <cmath>

namespace lpcheck {

Householder::Householder(const std::vector<long double>& a, std::size_t m, std::size_t n)
    : m_(m), n_(n), a_(a), beta_(n, 0.0L), diagonal_(n, 0.0L) {
  for (std::size_t k = 0; k < n_; ++k) {
    long double* column = &a_[k * m_];
    long double norm = 0.0L;
    for (std::size_t i = k; i < m_; ++i) norm = hypotl(norm, column[i]);
    // beta_[k] stays 0, which makes reflect return at once.
    if (norm == 0.0L) continue;  // nothing to reflect: the identity, R(k, k) = 0
    // x - alpha e_k with alpha of the sign opposite to x_k: no cancellation.
    const long double alpha = column[k] > 0.0L ? -norm : norm;
    // The column (3, 4) has norm 5 and alpha -5, so v = (8, 4), vv = 80 and beta = 0.025.
    column[k] -= alpha;
    // Kept apart because v now occupies the diagonal entry of a_.
    diagonal_[k] = alpha;
    long double vv = 0.0L;
    for (std::size_t i = k; i < m_; ++i) vv += column[i] * column[i];
    beta_[k] = 2.0L / vv;
    for (std::size_t j = k + 1; j < n_; ++j) {
      long double* other = &a_[j * m_];
      long double dot = 0.0L;
      for (std::size_t i = k; i < m_; ++i) dot += column[i] * other[i];
      dot *= beta_[k];
      for (std::size_t i = k; i < m_; ++i) other[i] -= dot * column[i];
    }
  }
}

void Householder::reflect(std::size_t k, std::vector<long double>& x) const {
  if (beta_[k] == 0.0L) return;
  const long double* column = &a_[k * m_];
  long double dot = 0.0L;
  for (std::size_t i = k; i < m_; ++i) dot += column[i] * x[i];
  dot *= beta_[k];
  for (std::size_t i = k; i < m_; ++i) x[i] -= dot * column[i];
}

void Householder::applyTranspose(std::vector<long double>& x) const {
  for (std::size_t k = 0; k < n_; ++k) reflect(k, x);
}

void Householder::apply(std::vector<long double>& x) const {
  // Q is the product of reflections 0 to n-1, so the last acts on x first; applyTranspose runs the
  // other way.
  for (std::size_t k = n_; k-- > 0;) reflect(k, x);
}

}  // namespace lpcheck
