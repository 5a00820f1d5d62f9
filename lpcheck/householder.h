#pragma once
// The QR factorization of a tall matrix by Householder reflections, in long
// double: backward stable whatever the matrix's condition, which the
// amplitude bases of long filters with wide don't-care regions need (their
// terms on the bands are close to dependent).
#include <cstddef>
#include <vector>

namespace lpcheck {

class Householder {
 public:
  // Factors the m x n matrix (m >= n), column-major in `a` (m n values),
  // as Q R: Q the product of n reflections, R upper triangular n x n.
  // Allocates its own copy.
  Householder(const std::vector<long double>& a, std::size_t m, std::size_t n);

  // x (m values) replaced by Q^T x, or by Q x.
  void applyTranspose(std::vector<long double>& x) const;
  void apply(std::vector<long double>& x) const;

  // R(i, j), i <= j < n.
  long double r(std::size_t i, std::size_t j) const { return i == j ? diagonal_[i] : a_[j * m_ + i]; }

 private:
  void reflect(std::size_t k, std::vector<long double>& x) const;

  std::size_t m_, n_;
  // Reflection k is I - beta(k) v v^T, with v in entries k .. m-1 of column
  // k of a_; R's entries above the diagonal hold the rest of a_.
  std::vector<long double> a_, beta_, diagonal_;
};

}  // namespace lpcheck
