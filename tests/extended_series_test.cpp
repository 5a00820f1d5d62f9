// The 64-bit sweeps of the extended engine against its extended-precision
// evaluations: the grid's Chebyshev series within its stated rounding
// bounds (and given up where those bounds are not small beside the level),
// and the dense amplitudes of odd lengths, summed by mirror pairs, against
// term-by-term sums at every dense point of spans that hold a quarter turn,
// both mirrors or only one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "extended/amplitude.h"
#include "extended/chebyshev_series.h"
#include "extended/dense_evaluation.h"
#include "extended/design_grid.h"
#include "extended/extremum_search.h"
#include "extended/reference_selection.h"
#include "tests/extended_bands.h"

using namespace filterdesign::detail::extended;

namespace {

// A problem, its grid and a levelled reference spread evenly over it.
struct Levelled {
  std::vector<BandResponse> bands;
  Problem problem;
  DesignGrid grid;
  Reference reference;
  SelectionStorage selection;

  Levelled(std::int32_t numtaps, bool antisymmetric, std::vector<BandResponse> given, std::int32_t density = 16)
      : bands(std::move(given)) {
    problem = Problem{shapeOf(numtaps, antisymmetric), bands.data(), static_cast<std::int32_t>(bands.size())};
    const std::int32_t n = problem.shape.cosineCount;
    const std::int64_t points = gridPointCount(problem, density, n);
    grid.allocate(points, problem.bandCount, n);
    buildDesignGrid(problem, density, grid);
    reference.allocate(n + 1);
    selection.allocate(points + n + 1);
    EXPECT_TRUE(evenReference(grid, n + 1, selection, reference));
    evaluateReferencePoints(problem, reference);
    EXPECT_TRUE(levelReference(reference, Sweeper{}));
  }
};

struct SeriesCase {
  const char* name;
  std::int32_t numtaps;
  bool antisymmetric;
  std::vector<BandResponse> bands;
};

void PrintTo(const SeriesCase& c, std::ostream* out) { *out << c.name; }

class ExtendedSeries : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(ExtendedSeries, AgreesWithTheBarycentricFormWithinItsBounds) {
  const SeriesCase& c = GetParam();
  Levelled d(c.numtaps, c.antisymmetric, c.bands);
  const SeriesGrid& series = d.grid.series;
  ASSERT_EQ(series.terms, d.problem.shape.cosineCount);
  ASSERT_TRUE(seriesFromReference(d.reference, d.grid.series));
  ASSERT_GT(series.roundingBound, 0.0L);
  // On the grid: the 64-bit sweep against the extended series within its
  // rounding bound, and against the barycentric form within that and the
  // miss at the reference taken terms times over.
  const long double terms = series.terms;
  for (std::int32_t j = 0; j < d.grid.count; ++j) {
    const long double got = seriesErrorAtPoint(series, j);
    const long double exact = d.grid.weight[j] * (d.grid.desired[j] - seriesAt(series, d.grid.x[j]));
    const long double want = d.grid.weight[j] * (d.grid.desired[j] - interpolate(d.reference, d.grid.x[j]));
    EXPECT_LE(fabsl(got - exact), series.roundingBound) << "grid point " << j;
    EXPECT_LE(fabsl(got - want), series.roundingBound + terms * series.referenceMiss) << "grid point " << j;
  }
  // Off the grid, across every band, the weighted curve.
  for (const BandResponse& band : c.bands) {
    for (int i = 0; i <= 200; ++i) {
      const long double f = band.lower + (band.upper - band.lower) * i / 200.0L;
      const TransformedValue v = transformedValueAt(d.problem, static_cast<std::int32_t>(&band - c.bands.data()), f);
      const long double got = roundedSeriesAt(series, static_cast<double>(v.x));
      EXPECT_LE(v.weight * fabsl(got - seriesAt(series, v.x)), series.curveBound) << static_cast<double>(f);
    }
  }
  // The sweep takes the series where the level stands far above both
  // (an even start's level may not).
  const bool far =
      fabsl(d.reference.deviation) * seriesLevelFraction >= series.roundingBound + terms * series.referenceMiss;
  evaluateGridErrors(d.grid, d.reference, Sweeper{});
  EXPECT_EQ(d.grid.errorsRounded, far);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ExtendedSeries,
    ::testing::Values(
        SeriesCase{"OddLowpass", 31, false, {constantBand(0, 0.1L, 1, 1), constantBand(0.2L, 0.5L, 0, 3)}},
        SeriesCase{"EvenLowpass", 32, false, {constantBand(0, 0.2L, 1, 1), constantBand(0.3L, 0.5L, 0, 1)}},
        SeriesCase{"OddHilbert", 41, true, {constantBand(0.05L, 0.45L, 1, 1)}},
        SeriesCase{"EvenBandpass",
                   60,
                   true,
                   {constantBand(0.02L, 0.1L, 0, 2), constantBand(0.15L, 0.3L, 1, 1), constantBand(0.35L, 0.5L, 0, 2)}},
        // 63 terms on about 1010 points: the largest table at density 16.
        SeriesCase{"LongestWithATable", 125, false, {constantBand(0, 0.2L, 1, 1), constantBand(0.25L, 0.5L, 0, 1)}}),
    [](const ::testing::TestParamInfo<SeriesCase>& c) { return std::string(c.param.name); });

TEST(ExtendedSeries, TheBarycentricFormSweepsWhereTheSeriesCannot) {
  // A response that the polynomial meets exactly: a level at the rounding,
  // which no 64-bit sweep resolves.
  {
    Levelled exact(15, false, {constantBand(0, 0.5L, 1, 1)});
    evaluateGridErrors(exact.grid, exact.reference, Sweeper{});
    EXPECT_FALSE(exact.grid.errorsRounded);
    for (std::int32_t j = 0; j < exact.grid.count; ++j) {
      EXPECT_EQ(exact.grid.error[j],
                exact.grid.weight[j] * (exact.grid.desired[j] - interpolate(exact.reference, exact.grid.x[j])));
    }
  }
  // More terms than a table holds.
  {
    Levelled longer(2 * seriesTermLimit + 3, false, {constantBand(0, 0.2L, 1, 1), constantBand(0.25L, 0.5L, 0, 1)});
    EXPECT_EQ(longer.grid.series.terms, 0);
    evaluateGridErrors(longer.grid, longer.reference, Sweeper{});
    EXPECT_FALSE(longer.grid.errorsRounded);
  }
}

// The dense length: a power of two, 8 points to the finest grid step and
// twice the taps at least, cut to a multiple of 8 only where the direct
// sums serve (odd lengths of few terms) and every band wants one gain at
// one weight.
TEST(DenseLength, CutToAMultipleOfEightOnlyForTheDirectSumsOfConstantBands) {
  struct Case {
    long double spacing;
    std::int32_t numtaps;
    std::vector<BandResponse> bands;
    std::int64_t power, compact;
  };
  BandResponse line = constantBand(0.2L, 0.5L, 0, 1);
  line.desiredUpper = 0.5L;
  BandResponse slope = constantBand(0.2L, 0.5L, 1, 1);
  slope.form = BandForm::Slope;
  const std::vector<BandResponse> lowpass = {constantBand(0, 0.1L, 1, 1), constantBand(0.2L, 0.5L, 0, 1)};
  const Case cases[] = {
      {1.0L / 640, 31, lowpass, 8192, 5120},                               // the 31-tap lowpass at density 16
      {1.0L / 640, 32, lowpass, 8192, 8192},                               // even: by the transform
      {1.0L / 1024, 31, lowpass, 8192, 8192},                              // already a power of two
      {1.0L / 8, 51, lowpass, 128, 104},                                   // twice the taps decides
      {1.0L / 100000, 2001, lowpass, 1048576, 1048576},                    // long: by the transform
      {1.0L / 640, 31, {constantBand(0, 0.1L, 1, 1), line}, 8192, 8192},   // a gain that moves
      {1.0L / 640, 31, {constantBand(0, 0.1L, 1, 1), slope}, 8192, 8192},  // a weight that moves
  };
  for (const Case& c : cases) {
    const std::int64_t power = denseLengthFor(c.spacing, c.numtaps);
    EXPECT_EQ(power, c.power) << c.numtaps;
    EXPECT_EQ(
        compactDenseLength(power, c.spacing, c.bands.data(), static_cast<std::int32_t>(c.bands.size()), c.numtaps),
        c.compact)
        << c.numtaps << " taps, " << c.bands.size() << " bands";
  }
}

struct DenseCase {
  const char* name;
  std::int32_t numtaps;
  bool antisymmetric;
  std::vector<BandResponse> bands;
  std::int64_t length = 2048;  // a power of two, or a multiple of 8 for the direct sums alone
};

void PrintTo(const DenseCase& c, std::ostream* out) { *out << c.name; }

class ExtendedDense : public ::testing::TestWithParam<DenseCase> {};

// Each band's deviation is at least the largest |D - A| at its dense points
// and edges, summed term by term, and at a far finer sampling of the band,
// and no more than a little above the latter (the refined peaks lie between
// the points); so is the certificate's upper bound for the weighted error.
TEST_P(ExtendedDense, DeviationsCoverEveryDensePoint) {
  const DenseCase& c = GetParam();
  const Shape shape = shapeOf(c.numtaps, c.antisymmetric);
  const Problem problem{shape, c.bands.data(), static_cast<std::int32_t>(c.bands.size())};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-0.2, 0.2);
  std::vector<double> taps(static_cast<std::size_t>(c.numtaps));
  for (std::int32_t m = 0; m < c.numtaps / 2; ++m) {
    const double h = value(random);
    taps[static_cast<std::size_t>(m)] = h;
    taps[static_cast<std::size_t>(c.numtaps - 1 - m)] = c.antisymmetric ? -h : h;
  }
  taps[static_cast<std::size_t>(c.numtaps / 2)] = c.antisymmetric ? 0.0 : 0.5;
  const std::int64_t length = c.length;
  const long double lowest = c.bands.front().lower, highest = c.bands.back().upper;
  DenseStorage storage;
  storage.allocate(length, lowest, highest, c.numtaps);
  ASSERT_TRUE(storage.direct);
  Reference none;
  none.count = 0;
  std::vector<long double> deviation(c.bands.size());
  std::vector<GapPeak> peaks(c.bands.size());
  const DenseResult result =
      evaluateDensely(problem, taps.data(), none, storage, deviation.data(), peaks.data(), Sweeper{});

  AmplitudeSeries series;
  series.allocate(c.numtaps);
  seriesFromTaps(shape, taps.data(), series);
  for (std::size_t b = 0; b < c.bands.size(); ++b) {
    const BandResponse& band = c.bands[b];
    long double largest = 0.0L, weighted = 0.0L;
    auto at = [&](long double f) {
      const long double miss = fabsl(band.desiredLower - amplitudeByTerms(series, f));
      largest = fmaxl(largest, miss);
      weighted = fmaxl(weighted, band.weight * miss);
    };
    at(band.lower);
    at(band.upper);
    for (std::int64_t j = 0; j <= length / 2; ++j) {
      const long double f = static_cast<long double>(j) / length;
      if (f > band.lower && f < band.upper) at(f);
    }
    SCOPED_TRACE(testing::Message() << "band " << b);
    EXPECT_GE(deviation[b], largest - 1e-15L);
    EXPECT_GE(result.upper, weighted - 1e-15L);
    // Between the dense points too: the refined peaks reach the largest
    // |D - A| of a far finer sampling (within what its own spacing leaves
    // of a peak), also where the dense points fall short of a lobe's peak.
    largest = weighted = 0.0L;
    constexpr int fine = 4096;
    for (int i = 0; i <= fine; ++i) at(band.lower + (band.upper - band.lower) * i / fine);
    EXPECT_GE(deviation[b], largest - 1e-15L);
    EXPECT_LE(deviation[b], largest * 1.0001L + 1e-15L);
    EXPECT_GE(result.upper, weighted - 1e-15L);
  }
  // The bound's allowance for its own rounding: at least a billionth of it.
  EXPECT_GE(result.evaluationMargin, 1e-9L * (result.upper - result.evaluationMargin));
}

INSTANTIATE_TEST_SUITE_P(
    Spans, ExtendedDense,
    ::testing::Values(
        // One span from 0 past the quarter turn: every point but those near
        // the top has its mirror in the span.
        DenseCase{"WholeBand", 31, false, {constantBand(0, 0.45L, 1, 1)}},
        DenseCase{"WholeBandSine", 31, true, {constantBand(0.01L, 0.49L, 1, 1)}},
        // Mirrors split between two bands, the quarter turn in neither.
        DenseCase{"Lowpass", 31, false, {constantBand(0, 0.1L, 1, 1), constantBand(0.2L, 0.5L, 0, 2)}},
        // The quarter turn alone in a band, the mirrors of the rest outside.
        DenseCase{"QuarterTurn",
                  21,
                  false,
                  {constantBand(0, 0.05L, 0, 1), constantBand(0.2L, 0.3L, 1, 1), constantBand(0.4L, 0.5L, 0, 1)}},
        DenseCase{"QuarterTurnSine", 21, true, {constantBand(0.22L, 0.26L, 1, 1)}},
        // Lengths that are not powers of two, whose points j / length are
        // rounded: 1000, 1016, and 5120 (the 31-tap lowpass's own at grid
        // density 16).
        DenseCase{"LowpassAt1000", 31, false, {constantBand(0, 0.1L, 1, 1), constantBand(0.2L, 0.5L, 0, 2)}, 1000},
        DenseCase{"LowpassAt5120", 31, false, {constantBand(0, 0.1L, 1, 1), constantBand(0.2L, 0.5L, 0, 2)}, 5120},
        DenseCase{"QuarterTurnSineAt1000", 21, true, {constantBand(0.22L, 0.26L, 1, 1)}, 1000},
        DenseCase{"WholeBandAt1016", 31, false, {constantBand(0, 0.45L, 1, 1)}, 1016},
        // About two points to a lobe: most peaks lie well above their
        // samples.
        DenseCase{"CoarseLowpass", 31, false, {constantBand(0, 0.1L, 1, 1), constantBand(0.2L, 0.5L, 0, 2)}, 64},
        DenseCase{"CoarseWholeBandSine", 31, true, {constantBand(0.01L, 0.49L, 1, 1)}, 72}),
    [](const ::testing::TestParamInfo<DenseCase>& c) { return std::string(c.param.name); });

}  // namespace
