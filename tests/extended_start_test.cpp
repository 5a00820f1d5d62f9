// The reference an exchange starts from without a shorter design's: one
// point in each band, the rest in proportion to the bands' grid points,
// spread from edge to edge of each band; and what it saves a short design.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "extended/design_grid.h"
#include "extended/reference_selection.h"
#include "library/extended_design.h"
#include "tests/extended_bands.h"

using namespace filterdesign::detail::extended;

namespace {

struct StartCase {
  const char* name;
  std::int32_t numtaps;
  std::vector<BandResponse> bands;
  std::vector<std::int32_t> counts;  // the reference's points in each band
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartingReference : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartingReference, OnePointInEachBandThenSharesFromEdgeToEdge) {
  const StartCase& c = GetParam();
  std::vector<BandResponse> bands = c.bands;
  const Problem problem{shapeOf(c.numtaps, false), bands.data(), static_cast<std::int32_t>(bands.size())};
  const std::int32_t n = problem.shape.cosineCount;
  const std::int64_t points = gridPointCount(problem, 16, n);
  DesignGrid grid;
  grid.allocate(points, problem.bandCount, n);
  buildDesignGrid(problem, 16, grid);
  SelectionStorage selection;
  selection.allocate(points + n + 1);
  Reference start, even;
  start.allocate(n + 1);
  even.allocate(n + 1);
  ASSERT_TRUE(startingReference(problem, grid, n + 1, selection, start));
  ASSERT_EQ(start.count, n + 1);
  std::vector<std::int32_t> counts(bands.size(), 0);
  for (std::int32_t k = 0; k < start.count; ++k) {
    ++counts[static_cast<std::size_t>(start.band[k])];
    if (k > 0) {
      EXPECT_LT(start.f[k - 1], start.f[k]) << "point " << k;
    }
  }
  EXPECT_EQ(counts, c.counts);
  if (n + 1 < 2 * problem.bandCount) {
    // Too few points for every band: spread over the grid as evenly.
    ASSERT_TRUE(evenReference(grid, n + 1, selection, even));
    EXPECT_TRUE(sameReference(start, even));
    return;
  }
  // A band of two points or more starts and ends at its edges.
  std::int32_t k = 0;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    if (counts[b] >= 2) {
      EXPECT_EQ(start.f[k], bands[b].lower) << "band " << b + 1;
      EXPECT_EQ(start.f[k + counts[b] - 1], bands[b].upper) << "band " << b + 1;
    }
    k += counts[b];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartingReference,
    ::testing::Values(
        // 17 points: 1 each, and 15 shared by 65 and 193 grid points.
        StartCase{"lowpass", 31, {constantBand(0, 0.1, 1, 1), constantBand(0.2, 0.5, 0, 1)}, {5, 12}},
        // 22: 3, and 19 by 85, 127 and 127.
        StartCase{"bandpass",
                  41,
                  {constantBand(0, 0.1, 0, 10), constantBand(0.15, 0.3, 1, 1), constantBand(0.35, 0.5, 0, 10)},
                  {6, 8, 8}},
        // 14: 2, and 12 by 11 and 200.
        StartCase{
            "narrow band beside a wide one", 25, {constantBand(0, 0.02, 1, 1), constantBand(0.1, 0.5, 0, 1)}, {2, 12}},
        StartCase{"fewer points than two a band",
                  5,
                  {constantBand(0, 0.05, 0, 1), constantBand(0.1, 0.2, 1, 1), constantBand(0.25, 0.5, 0, 1)},
                  {1, 1, 2}}));

// Started so, the 31-tap lowpass of 0 to 0.1 and 0.2 to 0.5 levels in 6
// iterations (9 from a reference spread evenly over the whole grid).
TEST(StartingReference, ShortensTheExchangeOfAShortLowpass) {
  filterdesign::FilterSpec filterSpec;
  filterSpec.numtaps = 31;
  filterSpec.bands = {filterdesign::Band::constant(0, 0.1, 1), filterdesign::Band::constant(0.2, 0.5, 0)};
  filterdesign::DesignOptions options;
  options.threads = 1;
  const filterdesign::Design design = filterdesign::designExtended(filterSpec, options);
  ASSERT_EQ(design.status, filterdesign::DesignStatus::Converged) << design.message;
  EXPECT_LE(design.iterations, 6);
}

}  // namespace
