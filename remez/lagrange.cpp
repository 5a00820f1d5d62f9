#include "remez/lagrange.h"

#include <cmath>

#include "io/narrowing.h"
#include "remez/rounded_cosine.h"

namespace filterdesign::detail {

// The running product, x, each term and both sums are 64-bit variables: each
// operation is extended and its result is rounded when it is stored. The
// engine calls these with every exception masked, so no rounding here waits
// (round64Masked): a wait would only hold the next point's divisions back
// until this one's are done.

double lagrangeWeight(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride) {
  double product = 1.0;
  const double xk = problem.abscissae[k];
  for (std::int32_t first = 1; first <= stride; ++first) {
    for (std::int32_t j = first; j <= m; j += stride) {
      if (j == k) continue;
      product = round64Masked(2.0L * product * (static_cast<long double>(xk) - problem.abscissae[j]));
    }
  }
  return round64Masked(1.0L / product);
}

namespace {

// The weights of k to k + count - 1 at once: count chains of lagrangeWeight's
// products, each with its own roundings, side by side.
template <std::int32_t count>
void lagrangeWeightsFrom(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride,
                         double (&weight)[count]) {
  double product[count];
  double xk[count];
  for (std::int32_t i = 0; i < count; ++i) {
    product[i] = 1.0;
    xk[i] = problem.abscissae[k + i];
  }
  for (std::int32_t first = 1; first <= stride; ++first) {
    for (std::int32_t j = first; j <= m; j += stride) {
      const double xj = problem.abscissae[j];
      for (std::int32_t i = 0; i < count; ++i) {
        if (j != k + i) product[i] = round64Masked(2.0L * product[i] * (static_cast<long double>(xk[i]) - xj));
      }
    }
  }
  for (std::int32_t i = 0; i < count; ++i) weight[i] = round64Masked(1.0L / product[i]);
}

}  // namespace

void lagrangeWeightPair(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride,
                        double (&weight)[2]) {
  lagrangeWeightsFrom(problem, k, m, stride, weight);
}

void lagrangeWeightQuad(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride,
                        double (&weight)[4]) {
  lagrangeWeightsFrom(problem, k, m, stride, weight);
}

double abscissaOf(const GridProblem& problem, long double frequency) {
  const long double x = static_cast<long double>(problem.twoPi) * frequency;
  double value;
  if (cosineRoundedTo64(x, value)) return value;
  return round64Masked(cosl(x));
}

namespace {

// The sums of interpolateAtAbscissa from term `first` on, after the terms
// before it have left `numerator` and `denominator`.
double interpolateFrom(const GridProblem& problem, double x, std::int32_t m, std::int32_t first, double numerator,
                       double denominator) {
  for (std::int32_t j = first; j <= m; ++j) {
    const long double difference = static_cast<long double>(x) - problem.abscissae[j];
    // A second grid point of the same frequency as an extremal point: the
    // polynomial's value there, instead of a division by zero.
    if (difference == 0.0L) return problem.ordinates[j];
    const double term = round64Masked(problem.lagrangeWeights[j] / difference);
    denominator = round64Masked(static_cast<long double>(denominator) + term);
    numerator = round64Masked(numerator + static_cast<long double>(term) * problem.ordinates[j]);
  }
  return round64Masked(static_cast<long double>(numerator) / denominator);
}

}  // namespace

double interpolateAtAbscissa(const GridProblem& problem, double x, std::int32_t m) {
  return interpolateFrom(problem, x, m, 1, 0.0, 0.0);
}

void interpolateAtAbscissaPair(const GridProblem& problem, const double (&x)[2], std::int32_t m, double (&value)[2]) {
  double numerator[2] = {0.0, 0.0};
  double denominator[2] = {0.0, 0.0};
  for (std::int32_t j = 1; j <= m; ++j) {
    const long double difference0 = static_cast<long double>(x[0]) - problem.abscissae[j];
    const long double difference1 = static_cast<long double>(x[1]) - problem.abscissae[j];
    // An abscissa met: that value is its ordinate, and the other goes on
    // alone from this term, as a call of its own would.
    if (difference0 == 0.0L || difference1 == 0.0L) {
      value[0] = difference0 == 0.0L ? problem.ordinates[j]
                                     : interpolateFrom(problem, x[0], m, j, numerator[0], denominator[0]);
      value[1] = difference1 == 0.0L ? problem.ordinates[j]
                                     : interpolateFrom(problem, x[1], m, j, numerator[1], denominator[1]);
      return;
    }
    const double term0 = round64Masked(problem.lagrangeWeights[j] / difference0);
    const double term1 = round64Masked(problem.lagrangeWeights[j] / difference1);
    denominator[0] = round64Masked(static_cast<long double>(denominator[0]) + term0);
    denominator[1] = round64Masked(static_cast<long double>(denominator[1]) + term1);
    numerator[0] = round64Masked(numerator[0] + static_cast<long double>(term0) * problem.ordinates[j]);
    numerator[1] = round64Masked(numerator[1] + static_cast<long double>(term1) * problem.ordinates[j]);
  }
  value[0] = round64Masked(static_cast<long double>(numerator[0]) / denominator[0]);
  value[1] = round64Masked(static_cast<long double>(numerator[1]) / denominator[1]);
}

double interpolateAt(const GridProblem& problem, std::int32_t gridIndex, std::int32_t m) {
  return interpolateAtAbscissa(problem, abscissaOf(problem, problem.grid[gridIndex]), m);
}

}  // namespace filterdesign::detail
