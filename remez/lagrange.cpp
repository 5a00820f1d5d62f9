#include "remez/lagrange.h"

#include <cmath>

#include "io/narrowing.h"

namespace filterdesign::detail {

// The running product, x, each term and both sums are 64-bit variables: each
// operation is extended and its result is rounded when it is stored.

double lagrangeWeight(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride) {
  double product = 1.0;
  const double xk = problem.abscissae[k];
  for (std::int32_t first = 1; first <= stride; ++first) {
    for (std::int32_t j = first; j <= m; j += stride) {
      if (j == k) continue;
      product = round64(2.0L * product * (static_cast<long double>(xk) - problem.abscissae[j]));
    }
  }
  return round64(1.0L / product);
}

double abscissaOf(const GridProblem& problem, long double frequency) {
  return round64(cosl(static_cast<long double>(problem.twoPi) * frequency));
}

double interpolateAtAbscissa(const GridProblem& problem, double x, std::int32_t m) {
  double numerator = 0.0;
  double denominator = 0.0;
  for (std::int32_t j = 1; j <= m; ++j) {
    const long double difference = static_cast<long double>(x) - problem.abscissae[j];
    // A second grid point of the same frequency as an extremal point: the
    // polynomial's value there, instead of a division by zero.
    if (difference == 0.0L) return problem.ordinates[j];
    const double term = round64(problem.lagrangeWeights[j] / difference);
    denominator = round64(static_cast<long double>(denominator) + term);
    numerator = round64(numerator + static_cast<long double>(term) * problem.ordinates[j]);
  }
  return round64(static_cast<long double>(numerator) / denominator);
}

double interpolateAt(const GridProblem& problem, std::int32_t gridIndex, std::int32_t m) {
  return interpolateAtAbscissa(problem, abscissaOf(problem, problem.grid[gridIndex]), m);
}

}  // namespace filterdesign::detail
