#pragma once
// The reference of the exchange and the polynomial through it, in the
// barycentric form of Lagrange interpolation, which stays accurate for
// thousands of points where the classic product form does not:
//
//   gamma_k = 1 / prod_{j != k} (x_k - x_j)
//   delta   = sum gamma_k D'_k / sum (-1)^k gamma_k / W'_k
//   P(x)    = sum (gamma_k c_k / (x - x_k)) / sum (gamma_k / (x - x_k)),
//             c_k = D'_k - (-1)^k delta / W'_k
//
// P has degree below the point count, so it is the polynomial whose
// weighted error is delta with alternating signs at the reference.
#include <cstdint>
#include <vector>

#include "extended/problem.h"
#include "extended/sweeper.h"

namespace filterdesign::detail::extended {

struct Reference {
  // count points in use (cosineCount + 1), ascending in f.
  std::vector<long double> f, x, desired, weight, gamma, value;
  std::vector<std::int32_t> band;
  std::int32_t count = 0;
  long double deviation = 0.0L;  // delta, signed

  void allocate(std::int32_t capacity);
};

struct DesignGrid;

// x, D' and W' of each point from its frequency and band; a point of the
// grid (when one is given, built for the problem's bands and shape) takes
// the grid's, the same numbers computed once.
void evaluateReferencePoints(const Problem& problem, Reference& reference, const DesignGrid* grid = nullptr);

// The weights gamma (scaled by a common factor), delta and the values c.
// False when they are not finite (the exchange cannot go on).
bool levelReference(Reference& reference, const Sweeper& sweeper);

// P(x).
long double interpolate(const Reference& reference, long double x);
// The polynomial through other values at the reference's points, at x.
long double interpolateValues(const Reference& reference, const long double* values, long double x);

// The weighted error W (D - A) at f of band `band`.
long double weightedErrorAt(const Problem& problem, const Reference& reference, std::int32_t band, long double f);

}  // namespace filterdesign::detail::extended
