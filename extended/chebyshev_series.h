#pragma once
// The exchange's polynomial on its grid as a Chebyshev series,
// P(x) = sum_k a_k T_k(x), k < terms (the cosine count): the coefficients
// from P's samples at the Chebyshev points of the second kind (cos(pi m /
// (terms - 1))) by their cosine transform, exact for P's degree, and the
// grid's T_k(x_j) held once per grid. A sweep of the grid is then a product
// of that table with the coefficients in 64-bit arithmetic, without the
// divisions of the barycentric form. Its rounding is bounded by
// (terms + 4) 2^-52 sum |a_k| (|T_k| <= 1 on the bands) times the largest
// weight; the exchange uses it only where that bound is far below the level.
#include <cstdint>
#include <memory>

#include "extended/barycentric.h"

namespace filterdesign::detail::extended {

// Grids of more entries (points x terms), or of more terms, go without a
// table: the barycentric form evaluates them.
inline constexpr std::int64_t seriesTableLimit = std::int64_t{1} << 16;
inline constexpr std::int32_t seriesTermLimit = 64;

struct SeriesGrid {
  std::int32_t terms = 0;   // 0: no table for the grid as built
  std::int32_t points = 0;  // rows of the table
  std::int64_t capacity = 0;
  std::unique_ptr<double[]> table;                    // T_k(x_j) at [j * terms + k]
  std::unique_ptr<long double[]> cosines;             // cos(pi i / (terms - 1)), i < 2 (terms - 1)
  std::unique_ptr<long double[]> samples, coefficients;  // terms each
  std::unique_ptr<double[]> rounded;                  // the coefficients in 64 bits
  long double largestWeight = 0.0L;                   // of the grid's points
  long double roundingBound = 0.0L;                   // of the last evaluation's P, times largestWeight

  // For grids of up to pointCapacity points and termCapacity terms (no
  // table past the limits).
  void allocate(std::int64_t pointCapacity, std::int32_t termCapacity);
};

// The table for these grid abscissas and weights, when the storage holds
// it; else terms = 0.
void buildSeriesGrid(const long double* x, const long double* weight, std::int32_t points, std::int32_t terms,
                     SeriesGrid& series);

// The coefficients of the reference's polynomial and the bound on the
// rounding of its evaluation on the grid (series.roundingBound); false
// when there is no table or a coefficient is not finite.
bool seriesFromReference(const Reference& reference, SeriesGrid& series);

// P at grid point j from the coefficients, in 64-bit arithmetic.
double seriesAtPoint(const SeriesGrid& series, std::int32_t j);

// P(x) from the 64-bit coefficients by Clenshaw's recurrence, in 64-bit
// arithmetic (its rounding grows as terms^2 near x = +-1: for placing
// extrema, not for measuring them).
double roundedSeriesAt(const SeriesGrid& series, double x);

}  // namespace filterdesign::detail::extended
