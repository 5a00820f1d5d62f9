// The intricate pieces of the extended path's engine, each against an
// independent computation: the refinement of a maximum, the FFT, the
// direct amplitude of the taps in each symmetry, and the choice of the next
// reference from the extrema.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "extended/amplitude.h"
#include "extended/fft.h"
#include "extended/maximum_refinement.h"
#include "extended/reference_selection.h"
#include "extended/turns.h"

using namespace filterdesign::detail::extended;

namespace {

struct Counted {
  long double peak;
  int evaluations;
};

long double lobe(const void* context, long double f) {
  auto& c = *static_cast<Counted*>(const_cast<void*>(context));
  ++c.evaluations;
  return cosl(2.0L * pi * 3.0L * (f - c.peak));
}

TEST(ExtendedRefinement, FindsALobePeakBetweenGridPointsInFewSteps) {
  for (const long double peak : {0.3L, 0.3004L, 0.29987L}) {
    Counted context{peak, 0};
    const long double f[] = {0.29L, 0.30L, 0.31L};
    long double values[3];
    for (int i = 0; i < 3; ++i) values[i] = lobe(&context, f[i]);
    context.evaluations = 0;
    const Maximum m = refineSampledMaximum(lobe, &context, f, values, 1.0L, 1, 3, values[1], 1e-10L);
    EXPECT_NEAR(static_cast<double>(m.f), static_cast<double>(peak), 1e-9);
    EXPECT_NEAR(static_cast<double>(m.value), 1.0, 1e-15);
    EXPECT_LE(context.evaluations, 16) << static_cast<double>(peak);
  }
}

TEST(ExtendedRefinement, KeepsABandEdgeWhereTheErrorFallsAwayFromIt) {
  Counted context{0.28L, 0};
  const long double f[] = {0.29L, 0.30L, 0.31L};
  long double values[3];
  for (int i = 0; i < 3; ++i) values[i] = lobe(&context, f[i]);
  const Maximum edge = refineSampledMaximum(lobe, &context, f, values, 1.0L, 0, 3, values[0], 1e-12L);
  EXPECT_EQ(edge.f, f[0]);
  // Past the far edge the peak lies inside: found between edge and neighbour.
  Counted inside{0.3098L, 0};
  for (int i = 0; i < 3; ++i) values[i] = lobe(&inside, f[i]);
  const Maximum inner = refineSampledMaximum(lobe, &inside, f, values, 1.0L, 2, 3, values[2], 1e-12L);
  EXPECT_NEAR(static_cast<double>(inner.f), 0.3098, 1e-9);
}

double roundedLobe(const void* context, double f) {
  return std::cos(6.283185307179586 * 3.0 * (f - static_cast<double>(static_cast<const Counted*>(context)->peak)));
}

// The same search in 64-bit arithmetic: a peak between the samples is found
// (and marked as moved); a sample that is the peak, or a band edge the
// function falls away from, is kept exactly.
TEST(ExtendedRefinement, InSixtyFourBitsMovesOnlyToALargerValue) {
  const double f[] = {0.29, 0.30, 0.31};
  double values[3];
  struct Case {
    long double peak;
    std::int32_t start;
    bool moved;
  };
  for (const Case c : {Case{0.3004L, 1, true}, Case{0.29987L, 1, true}, Case{0.3098L, 2, true}, Case{0.3L, 1, false},
                       Case{0.28L, 0, false}}) {
    const Counted context{c.peak, 0};
    for (int i = 0; i < 3; ++i) values[i] = roundedLobe(&context, f[i]);
    const RoundedMaximum m =
        refineRoundedMaximum(roundedLobe, &context, f, values, 1.0, c.start, 3, values[c.start], 1e-10);
    EXPECT_EQ(m.moved, c.moved) << static_cast<double>(c.peak);
    if (c.moved) {
      EXPECT_NEAR(m.f, static_cast<double>(c.peak), 1e-9);
      EXPECT_NEAR(m.value, 1.0, 1e-15);
    } else {
      EXPECT_EQ(m.f, f[c.start]);
      EXPECT_EQ(m.value, values[c.start]);
    }
  }
}

TEST(ExtendedFourier, MatchesTheDirectTransform) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (const std::int64_t length : {2, 8, 64, 1024}) {
    FourierTransform fft;
    fft.allocate(length);
    std::vector<double> re(static_cast<std::size_t>(length)), im(re.size()), re0, im0;
    for (auto& x : re) x = value(random);
    for (auto& x : im) x = value(random);
    re0 = re, im0 = im;
    fft.transform(re.data(), im.data());
    for (std::int64_t k = 0; k < length; ++k) {
      long double sr = 0, si = 0;
      for (std::int64_t t = 0; t < length; ++t) {
        const long double a =
            -2.0L * pi * static_cast<long double>((t * k) % length) / static_cast<long double>(length);
        sr += re0[static_cast<std::size_t>(t)] * cosl(a) - im0[static_cast<std::size_t>(t)] * sinl(a);
        si += re0[static_cast<std::size_t>(t)] * sinl(a) + im0[static_cast<std::size_t>(t)] * cosl(a);
      }
      EXPECT_NEAR(re[static_cast<std::size_t>(k)], static_cast<double>(sr), 1e-12);
      EXPECT_NEAR(im[static_cast<std::size_t>(k)], static_cast<double>(si), 1e-12);
    }
  }
}

// The quarter wave's 64-bit cosines, formed by coarse and fine rotations,
// are the cosines in turns rounded, but for a rare one a unit away where the
// extended value lies within its own rounding of a midpoint.
TEST(ExtendedFourier, QuarterWaveCosinesAreTheRoundedCosines) {
  for (const std::int64_t length : {8, 64, 1024, 8192, 65536}) {
    std::vector<double> quarter(static_cast<std::size_t>(length / 4 + 1));
    quarterWaveCosines(length, quarter.data());
    std::int64_t offByOne = 0;
    for (std::int64_t k = 0; k <= length / 4; ++k) {
      const long double exact = cosTurns(static_cast<long double>(k) / static_cast<long double>(length));
      const double got = quarter[static_cast<std::size_t>(k)];
      const double rounded = static_cast<double>(exact);
      if (got == rounded) continue;
      ++offByOne;
      EXPECT_LE(std::fabs(static_cast<long double>(got) - exact),
                1.0000001L * std::fabs(static_cast<long double>(rounded) - exact) + 1.0E-18L)
          << "k " << k << " of " << length;
      EXPECT_EQ(std::nextafter(got, rounded), rounded) << "k " << k << " of " << length;
    }
    EXPECT_LE(offByOne, length / 1000 + 1) << length;
  }
}

TEST(ExtendedAmplitude, MatchesTheTapsSumInEverySymmetry) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (const std::int32_t numtaps : {3, 4, 101, 100, 1001}) {
    for (const bool antisymmetric : {false, true}) {
      const Shape shape = shapeOf(numtaps, antisymmetric);
      std::vector<double> taps(static_cast<std::size_t>(numtaps));
      for (std::int32_t m = 0; m < numtaps / 2; ++m) {
        const double h = value(random);
        taps[static_cast<std::size_t>(m)] = h;
        taps[static_cast<std::size_t>(numtaps - 1 - m)] = antisymmetric ? -h : h;
      }
      if (numtaps % 2 == 1) taps[static_cast<std::size_t>(numtaps / 2)] = antisymmetric ? 0.0 : value(random);
      AmplitudeSeries series;
      series.allocate(numtaps);
      seriesFromTaps(shape, taps.data(), series);
      for (const long double f : {0.0L, 0.013L, 0.25L, 0.4999L, 0.5L}) {
        // sum h[m] e^{-i 2 pi f (m - centre)}: its real part, or minus its
        // imaginary part for an antisymmetric filter.
        const long double centre = (numtaps - 1) / 2.0L;
        long double sum = 0.0L;
        for (std::int32_t m = 0; m < numtaps; ++m) {
          const long double phase = 2.0L * pi * f * (m - centre);
          sum += antisymmetric ? -taps[static_cast<std::size_t>(m)] * sinl(phase)
                               : taps[static_cast<std::size_t>(m)] * cosl(phase);
        }
        EXPECT_NEAR(static_cast<double>(amplitudeAt(series, f)), static_cast<double>(sum), 1e-15 * numtaps)
            << numtaps << (antisymmetric ? " antisymmetric" : " symmetric") << " at " << static_cast<double>(f);
      }
    }
  }
}

// Extrema as (frequency, error) pairs, all in band 0.
struct SelectionCase {
  const char* name;
  std::vector<std::pair<double, double>> extrema;
  std::vector<std::pair<double, double>> current;  // levelled: errors +-level alternate
  std::vector<double> expected;                    // frequencies of the next reference
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class ExtendedSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ExtendedSelection, AlternatesAndKeepsTheLargest) {
  const SelectionCase& c = GetParam();
  ExtremumStorage extrema;
  extrema.allocate(static_cast<std::int64_t>(c.extrema.size()) + 1);
  extrema.count = static_cast<std::int32_t>(c.extrema.size());
  for (std::size_t i = 0; i < c.extrema.size(); ++i) {
    extrema.extrema[i] = {c.extrema[i].first, c.extrema[i].second, 0};
  }
  Reference current, next;
  current.allocate(static_cast<std::int32_t>(c.current.size()));
  next.allocate(static_cast<std::int32_t>(c.current.size()));
  current.count = static_cast<std::int32_t>(c.current.size());
  for (std::size_t k = 0; k < c.current.size(); ++k) {
    current.f[k] = c.current[k].first;
    current.band[k] = 0;
  }
  current.deviation = c.current[0].second;
  SelectionStorage storage;
  storage.allocate(static_cast<std::int64_t>(c.extrema.size() + c.current.size()));
  ASSERT_TRUE(selectReference(extrema, current, storage, next));
  ASSERT_EQ(next.count, static_cast<std::int32_t>(c.expected.size()));
  for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_EQ(static_cast<double>(next.f[k]), c.expected[k]);
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, ExtendedSelection,
    ::testing::Values(
        // Each extremum replaces the reference point of its sign beside it.
        SelectionCase{"OneForOne",
                      {{0.05, 0.2}, {0.15, -0.3}, {0.25, 0.25}},
                      {{0.0, 0.1}, {0.1, -0.1}, {0.2, 0.1}},
                      {0.05, 0.15, 0.25}},
        // Two of one sign in a row: the larger stays.
        SelectionCase{"SameSignMerged",
                      {{0.02, 0.2}, {0.04, 0.5}, {0.15, -0.3}, {0.25, 0.25}},
                      {{0.0, 0.1}, {0.1, -0.1}, {0.2, 0.1}},
                      {0.04, 0.15, 0.25}},
        // One too many: the smaller end goes.
        SelectionCase{"SmallerEndDropped",
                      {{0.05, 0.2}, {0.15, -0.3}, {0.25, 0.25}, {0.35, -0.15}},
                      {{0.0, 0.1}, {0.1, -0.1}, {0.2, 0.1}},
                      {0.05, 0.15, 0.25}},
        // Two too many: the smallest inner point goes with its smaller
        // neighbour, so the signs still alternate.
        SelectionCase{"InnerPairDropped",
                      {{0.05, 0.5}, {0.15, -0.12}, {0.25, 0.11}, {0.35, -0.4}, {0.45, 0.45}},
                      {{0.0, 0.1}, {0.1, -0.1}, {0.2, 0.1}},
                      {0.05, 0.35, 0.45}},
        // Where the extrema are lost in rounding the reference's own points
        // keep the count.
        SelectionCase{"ReferenceFillsIn", {{0.15, -0.3}}, {{0.0, 0.1}, {0.1, -0.1}, {0.2, 0.1}}, {0.0, 0.15, 0.2}}),
    [](const ::testing::TestParamInfo<SelectionCase>& c) { return std::string(c.param.name); });

}  // namespace
