#include "remez/lagrange.h"

#include <cmath>

#include "io/narrowing.h"

// d, x, c and both sums are 64-bit variables: each operation is extended and
// its result is rounded when it is stored.

double lagrangeWeight(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride) {
  double d = 1.0;
  const double q = problem.abscissae[k];
  for (std::int32_t s = 1; s <= stride; ++s) {
    for (std::int32_t j = s; j <= m; j += stride) {
      if (j == k) continue;
      d = round64(2.0L * d * (static_cast<long double>(q) - problem.abscissae[j]));
    }
  }
  return round64(1.0L / d);
}

double interpolateAt(const GridProblem& problem, std::int32_t gridIndex, std::int32_t m) {
  const double x = round64(cosl(static_cast<long double>(problem.twoPi) * problem.grid[gridIndex]));
  double numerator = 0.0;
  double denominator = 0.0;
  for (std::int32_t j = 1; j <= m; ++j) {
    const long double difference = static_cast<long double>(x) - problem.abscissae[j];
    // A second grid point of the same frequency as an extremal point: the
    // polynomial's value there, instead of a division by zero.
    if (difference == 0.0L) return problem.ordinates[j];
    const double c = round64(problem.lagrangeWeights[j] / difference);
    denominator = round64(static_cast<long double>(denominator) + c);
    numerator = round64(numerator + static_cast<long double>(c) * problem.ordinates[j]);
  }
  return round64(static_cast<long double>(numerator) / denominator);
}
