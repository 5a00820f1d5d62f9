#pragma once
// The current approximating polynomial is held only by its values at the
// extremal abscissae x = cos(2 pi f). These operations make it usable: the
// Lagrange weight of one abscissa and the barycentric value at any abscissa
// or grid frequency. They are called with every exception masked (the
// engine's region, remez/fault_flags.h): a fault only raises its flag, and
// their roundings do not wait for one.
#include <cstdint>

#include "remez/grid_problem.h"

namespace filterdesign::detail {

// 1 / prod over j != k of 2 (x_k - x_j), the factors taken in the interleaved
// order 1, 1+stride, 1+2 stride, ..., then 2, 2+stride, ... which keeps the
// running product of many abscissae in range.
double lagrangeWeight(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride);

// The weights of k and k + 1 at once, with the bits of two calls of
// lagrangeWeight: the two chains of products overlap.
void lagrangeWeightPair(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride,
                        double (&weight)[2]);

// The weights of k to k + 3 at once, the same way: four chains of products
// keep the multiplier busy where two wait on their roundings.
void lagrangeWeightQuad(const GridProblem& problem, std::int32_t k, std::int32_t m, std::int32_t stride,
                        double (&weight)[4]);

// The abscissa of a normalized frequency: cos(twoPi f), rounded to 64 bits.
double abscissaOf(const GridProblem& problem, long double frequency);

// The polynomial through (abscissae(j), ordinates(j)), j = 1..m, at the
// abscissa x. At an abscissa itself it is ordinates(j).
double interpolateAtAbscissa(const GridProblem& problem, double x, std::int32_t m);

// The same at two abscissae at once, value[i] at x[i], with the bits of two
// calls of interpolateAtAbscissa: the two independent chains of roundings
// overlap, so a pair costs little more than one.
void interpolateAtAbscissaPair(const GridProblem& problem, const double (&x)[2], std::int32_t m, double (&value)[2]);

// The same at frequency grid(gridIndex), that is at abscissaOf(grid(gridIndex)).
double interpolateAt(const GridProblem& problem, std::int32_t gridIndex, std::int32_t m);

}  // namespace filterdesign::detail
