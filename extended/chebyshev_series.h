#pragma once
// The exchange's polynomial on its grid as a Chebyshev series,
// P(x) = sum_k a_k T_k(x), k < terms (the cosine count): the coefficients
// from P's samples at the Chebyshev points of the second kind (cos(pi m /
// (terms - 1))) by their cosine transform, exact for P's degree, and the
// grid's T_k(x_j) held once per grid. A sweep of the grid is then a product
// of that table with the coefficients in 64-bit arithmetic, without the
// divisions of the barycentric form. The weighted error W' (D' - S) of the
// series S there is rounded by at most 2^-52 ((terms + 6) W'max sum |a_k|
// + 2 max |W' D'|) (|T_k| <= 1 on the bands); S itself misses the
// barycentric form's values at the reference by what their rounding leaves
// of a polynomial of higher degree, measured in extended precision. The
// exchange uses the series only where both are far below the level.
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
  std::unique_ptr<double[]> table;                       // T_k(x_j) at [j * terms + k]
  std::unique_ptr<long double[]> cosines;                // cos(pi i / (terms - 1)), i < 2 (terms - 1)
  std::unique_ptr<long double[]> samples, coefficients;  // terms each
  std::unique_ptr<double[]> rounded;                     // the coefficients in 64 bits
  std::unique_ptr<double[]> weight, desired;             // W' and D' of each point in 64 bits
  std::unique_ptr<double[]> error;                       // W' (D' - P) of each point, from the last coefficients
  long double largestWeight = 0.0L;                      // of the grid's points
  long double largestWeighted = 0.0L;                    // |W' D'| of the grid's points
  long double roundingBound = 0.0L;                      // of the last coefficients' weighted errors on the grid
  long double curveBound = 0.0L;                         // of their weighted errors off the grid (roundedSeriesAt)
  long double referenceMiss = 0.0L;                      // largest W' |S - value| at the reference points

  // For grids of up to pointCapacity points and termCapacity terms (no
  // table past the limits).
  void allocate(std::int64_t pointCapacity, std::int32_t termCapacity);
};

// The table for these grid abscissas, weights and desired values, when the
// storage holds it; else terms = 0.
void buildSeriesGrid(const long double* x, const long double* weight, const long double* desired, std::int32_t points,
                     std::int32_t terms, SeriesGrid& series);

// The coefficients of the reference's polynomial, the bounds on the
// rounding of their evaluation and their miss at the reference; false when
// there is no table or a coefficient is not finite.
bool seriesFromReference(const Reference& reference, SeriesGrid& series);

// The weighted error W' (D' - P) at grid point j from the coefficients, in
// 64-bit arithmetic.
double seriesErrorAtPoint(const SeriesGrid& series, std::int32_t j);
// The same at grid points first..last into error[first..last], in one loop.
void seriesErrorsAtPoints(const SeriesGrid& series, std::int32_t first, std::int32_t last, double* error);

// S(x) from the coefficients by Clenshaw's recurrence, in extended
// precision.
long double seriesAt(const SeriesGrid& series, long double x);

// S(x) from the 64-bit coefficients by Clenshaw's recurrence, in 64-bit
// arithmetic (its rounding grows as terms^2 near x = +-1, which curveBound
// allows for, with x's own rounding: for placing extrema).
double roundedSeriesAt(const SeriesGrid& series, double x);

}  // namespace filterdesign::detail::extended
