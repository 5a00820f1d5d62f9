// The extended design grid: its abscissae and transformed weights and
// desired values, formed by rotation along each band, against the same
// values formed point by point.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "extended/design_grid.h"
#include "extended/problem.h"
#include "extended/turns.h"
#include "tests/extended_bands.h"

using namespace filterdesign::detail::extended;

namespace {

struct GridCase {
  const char* name;
  std::int32_t numtaps;
  bool antisymmetric;
  std::vector<BandResponse> bands;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class ExtendedGrid : public ::testing::TestWithParam<GridCase> {};

// Every point within a few units of the format of transformedValueAt's
// values at its frequency (x absolutely, W' and D' relative to themselves).
TEST_P(ExtendedGrid, RotatedValuesStayWithinAFewUnitsOfThePointwiseOnes) {
  const GridCase& c = GetParam();
  std::vector<BandResponse> bands = c.bands;
  const Problem problem{shapeOf(c.numtaps, c.antisymmetric), bands.data(), static_cast<std::int32_t>(bands.size())};
  const std::int32_t n = problem.shape.cosineCount;
  DesignGrid grid;
  grid.allocate(gridPointCount(problem, 16, n), problem.bandCount, n);
  buildDesignGrid(problem, 16, grid);
  ASSERT_GT(grid.count, 1000);
  constexpr long double unit = LDBL_EPSILON;
  long double worstX = 0.0L, worstWeight = 0.0L, worstDesired = 0.0L;
  for (std::int32_t j = 0; j < grid.count; ++j) {
    const auto at = static_cast<std::size_t>(j);
    const TransformedValue exact = transformedValueAt(problem, grid.band[at], grid.f[at]);
    worstX = fmaxl(worstX, fabsl(grid.x[at] - exact.x) / unit);
    if (exact.weight != 0.0L) worstWeight = fmaxl(worstWeight, fabsl(grid.weight[at] / exact.weight - 1.0L) / unit);
    if (exact.desired != 0.0L) {
      worstDesired = fmaxl(worstDesired, fabsl(grid.desired[at] / exact.desired - 1.0L) / unit);
    }
  }
  EXPECT_LE(worstX, 8.0L);
  EXPECT_LE(worstWeight, 64.0L);
  EXPECT_LE(worstDesired, 64.0L);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ExtendedGrid,
    ::testing::Values(
        GridCase{"odd symmetric", 301, false, {constantBand(0, 0.2, 1, 1), constantBand(0.23, 0.5, 0, 10)}},
        GridCase{"even symmetric", 300, false, {constantBand(0, 0.2, 1, 1), constantBand(0.23, 0.45, 0, 10)}},
        GridCase{"odd antisymmetric", 301, true, {constantBand(0.01, 0.49, 1, 1)}},
        GridCase{"even antisymmetric", 300, true, {constantBand(0.01, 0.5, 1, 1)}}));

}  // namespace
