// designExtended as a caller drives it: designs that must converge with a
// true certificate, the outcomes of requests it must refuse, and the
// certificate checked against an independent dense evaluation of the taps.
#include "library/extended_design.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/filter_design.h"

namespace {

using filterdesign::Band;
using filterdesign::Design;
using filterdesign::DesignOptions;
using filterdesign::DesignStatus;
using filterdesign::FilterSpec;
using filterdesign::FilterType;

// Builds a request from its parts. With fs left at 1 the band edges are cycles per sample; with fs
// 8000 they are in hertz, so 4000 is the highest edge allowed. The bands come by value, so a
// caller's vector, such as the one the narrow-band test fills, is copied and stays usable.
FilterSpec filterSpec(std::int32_t numtaps, std::vector<Band> bands, FilterType type = FilterType::Multiband,
                      double fs = 1.0) {
  FilterSpec s;
  s.numtaps = numtaps;
  s.type = type;
  s.bands = std::move(bands);
  s.fs = fs;
  return s;
}

// The amplitude of the taps at f (cycles per sample), summed directly in
// extended precision from the taps' definition: sum h[m] e^{-i 2 pi f m}
// with the linear phase of the centre taken out.
long double amplitude(const std::vector<double>& taps, bool antisymmetric, long double f) {
  // Given to more digits than the extended format holds, with the L suffix: without it the literal
  // would first round to 64 bits and the phases of long filters would carry that error.
  const long double pi = 3.141592653589793238462643383279502884L;
  // The point the taps are symmetric about: 16 for 33 taps, but 15.5 for 32, which is why it is a
  // real number and not an index.
  const long double centre = (static_cast<long double>(taps.size()) - 1.0L) / 2.0L;
  long double sum = 0.0L;
  for (std::size_t m = 0; m < taps.size(); ++m) {
    const long double phase = 2.0L * pi * f * (static_cast<long double>(m) - centre);
    // About the centre, e^{-i phase} is cos(phase) - i sin(phase). Symmetric taps cancel the sine
    // parts in pairs and leave the cosine sum. Antisymmetric taps cancel the cosines and leave i
    // times minus the sine sum, so the minus sign belongs to the definition and fixes the sign
    // that denseError compares with.
    sum += antisymmetric ? -taps[m] * sinl(phase) : taps[m] * cosl(phase);
  }
  return sum;
}

// The largest weighted error of the taps on `points` points per band.
long double denseError(const FilterSpec& s, const Design& d, std::int32_t points) {
  // Differentiators and Hilbert transformers both have antisymmetric taps; only the multiband type
  // is symmetric.
  const bool antisymmetric = s.type != FilterType::Multiband;
  long double largest = 0.0L;
  for (const Band& band : s.bands) {
    // The upper limit is included, so a band gets points + 1 samples and both of its edges are
    // looked at, where the error often peaks.
    for (std::int32_t i = 0; i <= points; ++i) {
      const long double f = band.lower + (band.upper - band.lower) * i / points;
      // The desired values and the differentiator's weight go by f in the units of fs, while
      // amplitude takes cycles per sample, so both frequencies are kept.
      const long double fn = f / s.fs;
      long double desired =
          band.desiredLower + (band.desiredUpper - band.desiredLower) * (f - band.lower) / (band.upper - band.lower);
      long double weight = band.weight;
      // A differentiator's desired value is a slope times f, and its weight is divided by f so
      // that the error counts relative to the response. At f = 0 that would divide by zero, so the
      // divisor is held at 1e-5 fs. For the case at fs 8000 with slope 0.001, the response wanted
      // at 3000 is 3 and the divisor never falls below 0.08.
      if (s.type == FilterType::Differentiator) {
        desired = band.desiredLower * f;
        weight = band.weight / (fn > 1e-5L ? f : 1e-5L * s.fs);
      }
      // The request gives the Hilbert magnitude as positive, while amplitude's sign convention
      // yields it negative. Without the change of sign a good design would show an error of about
      // twice its magnitude.
      if (s.type == FilterType::Hilbert) desired = -desired;
      // fmaxl passes over a NaN operand, so a NaN tap would not show in the result. The caller has
      // to check that the taps are finite first, as the certificate test does.
      largest = fmaxl(largest, weight * fabsl(desired - amplitude(d.taps, antisymmetric, fn)));
    }
  }
  return largest;
}

// One design expected to converge. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores and must differ from the others in its suite.
struct ConvergingCase {
  const char* name;
  FilterSpec filterSpec;
};

// GoogleTest finds this by the argument's namespace and prints the name for a failing case;
// otherwise it would print the struct's raw bytes. The other case types below have the same
// function for the same reason.
void PrintTo(const ConvergingCase& c, std::ostream* out) { *out << c.name; }

class Converging : public ::testing::TestWithParam<ConvergingCase> {};

// Takes each design through its promises in order: status, number of taps and finite values first,
// as assertions that end the case, because the later checks index the taps and rely on them being
// numbers.
TEST_P(Converging, CertificateHoldsAndIsTight) {
  const FilterSpec& s = GetParam().filterSpec;
  const Design d = filterdesign::designExtended(s);
  ASSERT_EQ(d.status, DesignStatus::Converged) << d.message;
  ASSERT_EQ(d.taps.size(), static_cast<std::size_t>(s.numtaps));
  for (double tap : d.taps) ASSERT_TRUE(std::isfinite(tap));
  EXPECT_LE(d.certificate.lower, d.certificate.upper);
  // Checked apart from the status, so that Converged cannot come to stand for a looser gap
  // unnoticed. The design runs with the default options.
  EXPECT_LT(d.certificate.gap, 1e-6);
  // The reference: one point more than the cosines of the length.
  const bool centreCosine = s.numtaps % 2 == 1 && s.type == FilterType::Multiband;
  // Worked out: 33 multiband taps have 17 cosines, counting the constant one of the centre tap, so
  // 16 + 1 + 1 = 18 points. 32 taps have 16 cosines and 17 points. 31 Hilbert taps have 15 sines,
  // since their centre tap is zero, and 16 points.
  EXPECT_EQ(d.extremalFrequencies.size(), static_cast<std::size_t>(s.numtaps / 2 + 1 + (centreCosine ? 1 : 0)));
  // No independent evaluation finds more than the upper bound.
  EXPECT_LE(denseError(s, d, 8 * s.numtaps > 4000 ? 8 * s.numtaps : 4000),
            static_cast<long double>(d.certificate.upper));
  // The taps' symmetry.
  const bool antisymmetric = s.type != FilterType::Multiband;
  // Equality is exact, not within a tolerance, so mirrored taps must be the same 64-bit value. For
  // an odd antisymmetric length the middle tap is compared with its own negative, which only a
  // zero passes: with 31 taps, index 15 meets index 15.
  for (std::size_t m = 0; m < d.taps.size(); ++m) {
    EXPECT_EQ(d.taps[m], antisymmetric ? -d.taps[d.taps.size() - 1 - m] : d.taps[d.taps.size() - 1 - m]);
  }
}

// The cases cover odd and even lengths of each type, edges in hertz, sloping and touching bands
// and a long filter. Their edges respect the forced zeros: the odd Hilbert stops at 0.45, where
// the even one may run to 0.5, and the odd differentiator has a stopband at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Designs, Converging,
    ::testing::Values(
        ConvergingCase{"OddLowpass", filterSpec(33, {Band::constant(0, 0.1, 1), Band::constant(0.15, 0.5, 0)})},
        ConvergingCase{"EvenLowpassInHertz",
                       filterSpec(32, {Band::constant(0, 1000, 1), Band::constant(1500, 4000, 0, 10)},
                                  FilterType::Multiband, 8000)},
        ConvergingCase{"Bandpass", filterSpec(61, {Band::constant(0, 0.1, 0), Band::constant(0.15, 0.3, 1),
                                                   Band::constant(0.35, 0.5, 0, 3)})},
        ConvergingCase{"OddHilbert", filterSpec(31, {Band::constant(0.05, 0.45, 1)}, FilterType::Hilbert)},
        ConvergingCase{"EvenHilbert", filterSpec(30, {Band::constant(0.05, 0.5, 1)}, FilterType::Hilbert)},
        ConvergingCase{"LinearPassband", filterSpec(41, {Band::linear(0, 0.1, 1, 1.5), Band::constant(0.2, 0.5, 0)})},
        ConvergingCase{"EvenDifferentiatorInHertz",
                       filterSpec(32, {Band::constant(0, 3000, 0.001)}, FilterType::Differentiator, 8000)},
        ConvergingCase{
            "OddDifferentiatorWithStopband",
            filterSpec(31, {Band::constant(0, 0.3, 1), Band::constant(0.35, 0.5, 0)}, FilterType::Differentiator)},
        ConvergingCase{"TouchingBands", filterSpec(45, {Band::linear(0, 0.05, 1, 1.1), Band::linear(0.05, 0.1, 1.1, 1),
                                                        Band::constant(0.16, 0.5, 0)})},
        ConvergingCase{"LongLowpass1025",
                       filterSpec(1025, {Band::constant(0, 1.0 / 128, 1), Band::constant(1.0 / 64, 0.5, 0)})}),
    [](const ::testing::TestParamInfo<ConvergingCase>& c) { return std::string(c.param.name); });

// A request that must be turned down, with the status and the whole message expected.
struct RefusedCase {
  const char* name;
  FilterSpec filterSpec;
  DesignStatus status;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// The message is compared in full, so a change of its wording in the library needs the same change
// here. A refusal must also leave the taps empty, so that a caller cannot mistake leftovers for a
// filter.
TEST_P(Refused, NamedOutcomeAndMessage) {
  const Design d = filterdesign::designExtended(GetParam().filterSpec);
  EXPECT_EQ(d.status, GetParam().status);
  EXPECT_EQ(d.message, GetParam().message);
  EXPECT_TRUE(d.taps.empty());
}

// The ForcedZero cases follow from symmetry. At fs/2 the cosines of an even length are taken at
// odd multiples of pi/2 and vanish; every sine vanishes at 0; and an odd length's sines vanish at
// fs/2 too. The odd differentiator's message says 0.5 because slope 1 times frequency 0.5 is the
// value wanted there. In BandTooNarrowToSample the upper edge is the smallest positive 64-bit
// real, so the band is not empty and needs a refusal of its own.
INSTANTIATE_TEST_SUITE_P(
    Requests, Refused,
    ::testing::Values(
        RefusedCase{"EvenLengthHighpass", filterSpec(32, {Band::constant(0, 0.2, 0), Band::constant(0.25, 0.5, 1)}),
                    DesignStatus::ForcedZero,
                    "an even length forces zero gain at fs/2, where band 2 wants 1; use an odd length"},
        RefusedCase{"HilbertFromZero", filterSpec(31, {Band::constant(0, 0.4, 1)}, FilterType::Hilbert),
                    DesignStatus::ForcedZero,
                    "a Hilbert transformer has zero gain at 0, where band 1 wants 1; start band 1 above 0"},
        RefusedCase{"OddDifferentiatorToHalf", filterSpec(31, {Band::constant(0, 0.5, 1)}, FilterType::Differentiator),
                    DesignStatus::ForcedZero,
                    "an odd length forces a differentiator to zero gain at fs/2, where band 1 wants 0.5; use an "
                    "even length"},
        RefusedCase{"LengthTooShort", filterSpec(2, {Band::constant(0, 0.5, 1)}), DesignStatus::InvalidRequest,
                    "numtaps 2 is outside 3 to 65535"},
        RefusedCase{
            "EdgeInHertzAboveHalf",
            filterSpec(33, {Band::constant(0, 1000, 1), Band::constant(1500, 4500, 0)}, FilterType::Multiband, 8000),
            DesignStatus::InvalidRequest, "band 2: upper edge 4500 is above fs/2 = 4000"},
        RefusedCase{"EdgesReversed", filterSpec(33, {Band::constant(0.3, 0.2, 1)}), DesignStatus::InvalidRequest,
                    "band 1: lower edge 0.3 is above its upper edge 0.2"},
        RefusedCase{"EmptyBand", filterSpec(33, {Band::constant(0.2, 0.2, 1)}), DesignStatus::InvalidRequest,
                    "band 1: lower edge 0.2 equals its upper edge: the band is empty"},
        RefusedCase{"Overlap", filterSpec(33, {Band::constant(0, 0.2, 1), Band::constant(0.1, 0.5, 0)}),
                    DesignStatus::InvalidRequest,
                    "band 2: lower edge 0.1 is below the upper edge 0.2 of band 1: bands ascend and may touch but "
                    "not overlap"},
        RefusedCase{"ZeroWeight", filterSpec(33, {Band::constant(0, 0.2, 1, 0)}), DesignStatus::InvalidRequest,
                    "band 1: weight 0 is not a positive finite number"},
        RefusedCase{"NanDesired", filterSpec(33, {Band::constant(0, 0.2, NAN)}), DesignStatus::InvalidRequest,
                    "band 1: desired value nan at the lower edge is not finite"},
        RefusedCase{"NoBands", filterSpec(33, {}), DesignStatus::InvalidRequest, "there are no bands: give 1 to 100"},
        RefusedCase{"BandTooNarrowToSample",
                    filterSpec(33, {Band::constant(0, 5e-324, 1), Band::constant(0.25, 0.5, 0)}),
                    DesignStatus::InvalidRequest,
                    "band 1: 0 to 5e-324 is too narrow for the arithmetic at fs 1 (its width is "
                    "below 1e-15 of its upper edge or 1e-18 of fs); widen the band"}),
    [](const ::testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.name); });

// There is no status here, unlike RefusedCase, because each bad option must give InvalidRequest.
struct OptionCase {
  const char* name;
  DesignOptions options;
  const char* message;
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

// The two integers in front and the one at the end convert to each other silently, so the order
// matters: density, iteration limit, tolerance, threads.
DesignOptions withOptions(std::int32_t density, std::int32_t limit, double tolerance, std::int32_t threads) {
  DesignOptions o;
  o.gridDensity = density;
  o.iterationLimit = limit;
  o.gapTolerance = tolerance;
  o.threads = threads;
  return o;
}

class RefusedOption : public ::testing::TestWithParam<OptionCase> {};

// The filter is the same in each case, so the options alone decide the message.
TEST_P(RefusedOption, NamesTheArgument) {
  const Design d = filterdesign::designExtended(filterSpec(33, {Band::constant(0, 0.2, 1)}), GetParam().options);
  EXPECT_EQ(d.status, DesignStatus::InvalidRequest);
  EXPECT_EQ(d.message, GetParam().message);
}

// Each case spoils one option and keeps the others at 16, 100, 1e-6 and 0. The integer ones sit
// just past their limit, such as 3 for a least density of 4, or 100001 for a greatest count of
// 100000, so a limit off by one shows.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOption,
    ::testing::Values(
        OptionCase{"DensityBelow4", withOptions(3, 100, 1e-6, 0), "gridDensity 3 is below 4"},
        OptionCase{"NoIterations", withOptions(16, 0, 1e-6, 0), "iterationLimit 0 is outside 1 to 100000"},
        OptionCase{"TooManyIterations", withOptions(16, 100001, 1e-6, 0),
                   "iterationLimit 100001 is outside 1 to 100000"},
        OptionCase{"ZeroTolerance", withOptions(16, 100, 0, 0), "gapTolerance 0 is not a positive finite number"},
        OptionCase{"NegativeThreads", withOptions(16, 100, 1e-6, -1), "threads -1 is below 0"}),
    [](const ::testing::TestParamInfo<OptionCase>& c) { return std::string(c.param.name); });

TEST(ExtendedFunctions, DesiredAndWeightFunctionsGiveTheSameDesignAsTheirForms) {
  // A line and a constant weight given as functions of frequency (in Hz).
  FilterSpec asForms =
      filterSpec(41, {Band::linear(0, 1000, 1, 1.2), Band::constant(1500, 4000, 0, 5)}, FilterType::Multiband, 8000);
  FilterSpec asFunctions = asForms;
  // Gives 1 at 0 and 1.2 at 1000, the same line as the form it replaces. It also shows that
  // functions receive f in the units of fs: given 0.125 in place of 1000, it would return 1.000025
  // and the designs would part.
  asFunctions.bands[0].desiredFunction = [](double f) { return 1.0 + 0.2 * f / 1000.0; };
  asFunctions.bands[1].weightFunction = [](double) { return 5.0; };
  const Design a = filterdesign::designExtended(asForms);
  const Design b = filterdesign::designExtended(asFunctions);
  ASSERT_EQ(a.status, DesignStatus::Converged) << a.message;
  ASSERT_EQ(b.status, DesignStatus::Converged) << b.message;
  // The deviation is compared relative to its size and the taps by an absolute margin, as some
  // taps may be close to zero.
  EXPECT_NEAR(b.deviation, a.deviation, 1e-9 * a.deviation);
  for (std::size_t m = 0; m < a.taps.size(); ++m) EXPECT_NEAR(b.taps[m], a.taps[m], 1e-9);
}

TEST(ExtendedFunctions, RefusalsNameTheBandAndTheValue) {
  FilterSpec s = filterSpec(33, {Band::constant(0, 0.2, 1), Band::constant(0.3, 0.5, 0)});
  // Acceptable up to 0.4 and negative beyond, so the refusal has to come from sampling inside the
  // band and not from its lower edge alone.
  s.bands[1].weightFunction = [](double f) { return f > 0.4 ? -1.0 : 1.0; };
  Design d = filterdesign::designExtended(s);
  EXPECT_EQ(d.status, DesignStatus::InvalidRequest);
  // rfind from position 0 tests only how the message starts. The first sampled point above 0.4
  // depends on the grid, so the digits after 0.4 are left open.
  EXPECT_EQ(d.message.rfind("band 2: the weight function gives -1 at 0.4", 0), 0u) << d.message;
  // Cleared so that band 2 no longer causes a refusal and the next message can only come from band
  // 1.
  s.bands[1].weightFunction = {};
  // An exception thrown by a caller's function must come back as a refused request and not escape
  // from designExtended.
  s.bands[0].desiredFunction = [](double) -> double { throw std::runtime_error("no"); };
  d = filterdesign::designExtended(s);
  EXPECT_EQ(d.status, DesignStatus::InvalidRequest);
  EXPECT_EQ(d.message, "band 1: the desired function threw at 0") << d.message;
}

TEST(ExtendedBands, SplittingABandAtAnEdgeKeepsTheDeviation) {
  // A CIC compensator's rising passband, whole and split where the two
  // parts touch.
  const double top = 1.001509250092234, edge = 1.0 / 6000, at = 1 + (top - 1) * edge / 0.0105;
  const Band stop = Band::constant(0.05616666666666665, 0.5, 0);
  const Design whole = filterdesign::designExtended(filterSpec(128, {Band::linear(0, 0.0105, 1, top), stop}));
  // The value at the split lies on the whole band's line: edge / 0.0105 is 1/63, so at is 1 +
  // 0.00150925 / 63, about 1.000024. Both requests therefore want the same response, and the split
  // must not change how well it can be met.
  const Design split = filterdesign::designExtended(
      filterSpec(128, {Band::linear(0, edge, 1, at), Band::linear(edge, 0.0105, at, top), stop}));
  ASSERT_EQ(whole.status, DesignStatus::Converged) << whole.message;
  ASSERT_EQ(split.status, DesignStatus::Converged) << split.message;
  EXPECT_NEAR(split.deviation, whole.deviation, 1e-6 * whole.deviation);
}

TEST(ExtendedBands, ManyNarrowBandsEndQuickly) {
  std::vector<Band> bands;
  // Bands start every 0.5/23, about 0.0217, and fill 0.6 of that step, wanting 0 and 1 in turn.
  // Thirteen taps have only 7 cosines, far too few to follow 23 bands.
  for (int b = 0; b < 23; ++b) bands.push_back(Band::constant(b * 0.5 / 23, (b + 0.6) * 0.5 / 23, b % 2));
  // On the calling thread alone, timed by its own processor time, which a
  // loaded machine does not stretch.
  DesignOptions alone;
  // The clock below counts the calling thread only, so work handed to other threads would be
  // missing from the time.
  alone.threads = 1;
  timespec start{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  const Design d = filterdesign::designExtended(filterSpec(13, bands), alone);
  timespec end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  // The nanosecond difference may be negative and still adds up: from 1.9 s to 2.1 s it is 1 - 0.8
  // = 0.2.
  const double seconds =
      static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
  EXPECT_LT(seconds, 1.0);
  // Asks for taps and not for Converged: the test is about ending soon with a usable result,
  // whichever status that carries.
  ASSERT_TRUE(d.hasTaps()) << d.message;
  for (double tap : d.taps) EXPECT_TRUE(std::isfinite(tap));
  // One peak for each gap between neighbouring bands: 23 bands have 22 gaps.
  EXPECT_EQ(d.transitionPeaks.size(), 22u);
  EXPECT_LE(d.certificate.lower, d.certificate.upper);
}

TEST(ExtendedFloor, ADesignBelowTheRoundingOfItsTapsSaysSo) {
  // 401 taps with a transition of 0.05: its best error is far below what
  // 64-bit taps hold.
  const Design d =
      filterdesign::designExtended(filterSpec(401, {Band::constant(0, 0.1, 1), Band::constant(0.15, 0.5, 0.01)}));
  // A failed gap test is not a refusal: the taps are still returned, and the checks below show
  // that they are good.
  EXPECT_EQ(d.status, DesignStatus::GapAboveTolerance);
  EXPECT_NE(d.message.find("below what 64-bit taps resolve"), std::string::npos) << d.message;
  ASSERT_EQ(d.taps.size(), 401u);
  for (double tap : d.taps) ASSERT_TRUE(std::isfinite(tap));
  EXPECT_LT(d.certificate.upper, 1e-12);
  // Index 1 is the second band, whose desired value 0.01 is -40 dB. The figure therefore includes
  // the level wanted; the deviation alone, near 1e-14, would read about -280 dB.
  EXPECT_GE(d.bandDeviationsDb[1], -40.0001);  // 0.01 plus a deviation near 1e-14
}

TEST(ExtendedAgainstExact, TapsAgreeWithTheExactPathOnItsDesigns) {
  // The exact path is equiripple on its grid in 32-bit stores; the taps of
  // the two paths agree to a part in a thousand, signs and order alike.
  struct Case {
    std::int32_t length;
    FilterType type;
    double lower, upper, desired;
  };
  for (const Case c : {Case{33, FilterType::Multiband, 0, 0.2, 1}, Case{32, FilterType::Differentiator, 0, 0.4, 1},
                       Case{31, FilterType::Differentiator, 0, 0.4, 1}, Case{31, FilterType::Hilbert, 0.05, 0.45, 1},
                       Case{30, FilterType::Hilbert, 0.05, 0.45, 1}}) {
    filterdesign::DesignRequest r;
    r.filterLength = c.length;
    r.type = c.type;
    // The second band's entries are filled in for each case below, but only the multiband case
    // counts them; the other types are designed with one band.
    r.bandCount = c.type == FilterType::Multiband ? 2 : 1;
    r.edges[0] = c.lower, r.edges[1] = c.upper, r.edges[2] = 0.3, r.edges[3] = 0.5;
    r.desired[0] = c.desired, r.weights[0] = 1, r.desired[1] = 0, r.weights[1] = 1;
    const filterdesign::DesignResult exact = filterdesign::designFilter(r);
    std::vector<Band> bands{Band::constant(c.lower, c.upper, c.desired)};
    if (r.bandCount == 2) bands.push_back(Band::constant(0.3, 0.5, 0));
    const Design extended = filterdesign::designExtended(filterSpec(c.length, bands, c.type));
    ASSERT_EQ(extended.status, DesignStatus::Converged) << extended.message;
    double largest = 0;
    // The tolerance is scaled by the largest tap and not by each tap's own size, since the middle
    // tap of an odd antisymmetric filter is zero and would be left with no margin.
    for (std::int32_t m = 0; m < c.length; ++m) largest = std::fmax(largest, std::fabs(exact.taps[m]));
    for (std::int32_t m = 0; m < c.length; ++m) {
      EXPECT_NEAR(extended.taps[static_cast<std::size_t>(m)], exact.taps[m], 1e-3 * largest)
          << "length " << c.length << " type " << static_cast<int>(c.type) << " tap " << m;
    }
  }
}

TEST(ExtendedEnvironment, TheCallersRoundingIsKeptAndDoesNotChangeTheDesign) {
  const FilterSpec s = filterSpec(33, {Band::constant(0, 0.1, 1), Band::constant(0.15, 0.5, 0)});
  const Design plain = filterdesign::designExtended(s);
  std::fesetround(FE_UPWARD);
  const Design upward = filterdesign::designExtended(s);
  // Read before the mode is set back, or the test would see its own FE_TONEAREST. The checks come
  // after the reset, so that neither they nor later tests run in upward rounding.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(mode, FE_UPWARD);
  // Compares each tap for equality, so even a last-bit influence of the caller's rounding mode
  // fails.
  EXPECT_EQ(upward.taps, plain.taps);
}

// A design that ends with taps but without the certificate asked for. Here words is only a part of
// the message, which may carry other text around it.
struct OutcomeCase {
  const char* name;
  FilterSpec filterSpec;
  DesignStatus status;
  const char* words;  // in the message
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

// Designs whose certificate no 64-bit taps can earn end with a message that
// says why, and finite taps.
TEST_P(Outcome, SaysWhyTheGapStays) {
  // A tolerance the taps' rounding cannot meet, so that no case is near it.
  DesignOptions options;
  options.gapTolerance = 1e-8;
  const Design d = filterdesign::designExtended(GetParam().filterSpec, options);
  EXPECT_EQ(d.status, GetParam().status) << d.message;
  EXPECT_NE(d.message.find(GetParam().words), std::string::npos) << d.message;
  // Unlike a refused request, this outcome must still hand over the full set of taps.
  ASSERT_EQ(d.taps.size(), static_cast<std::size_t>(GetParam().filterSpec.numtaps));
  for (double tap : d.taps) ASSERT_TRUE(std::isfinite(tap));
  EXPECT_LE(d.certificate.lower, d.certificate.upper);
}

// Each case has a different cause for the same status, and the words tell them apart. Changing a
// band or a length may move a case to another cause, so its phrase has to be checked again.
INSTANTIATE_TEST_SUITE_P(
    Designs, Outcome,
    ::testing::Values(
        // A rising passband, linear in f: the best filter of 512 taps rises
        // to some 1e11 in its transition band.
        OutcomeCase{"HugeBetweenBands",
                    filterSpec(512, {Band::linear(0, 0.0105, 1, 1.001509250092234),
                                     Band::constant(0.05616666666666665, 0.5, 0)}),
                    DesignStatus::GapAboveTolerance, "between bands 1 and 2"},
        // One narrow band in the middle: the best filter is huge outside it.
        OutcomeCase{"HugeOutsideTheBands",
                    filterSpec(39,
                               {Band::linear(0.29981800509955803, 0.4103732504803918, 0.9822199277621958,
                                             0.33144352868579963, 4.6698606010680805)},
                               FilterType::Hilbert),
                    DesignStatus::GapAboveTolerance, "outside its bands"},
        // Levelled at 3.4e-9 of a response of 1.6 weighted 3 and 5.5: the
        // taps' rounding alone is a gap of about 1e-6, far above 1e-8.
        OutcomeCase{"TheTapsRoundingIsTheGap",
                    filterSpec(74, {Band::constant(0, 0.17264873111531309, 1.5654988333653961, 3.0724585417230581),
                                    Band::constant(0.3161516578666006, 0.39829433869790776, 0.28601166604459877,
                                                   5.4614378334453608)}),
                    DesignStatus::GapAboveTolerance, "rounding of the taps to 64 bits"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& c) { return std::string(c.param.name); });

TEST(ExtendedExact, AResponseTheTapsCanMeetExactlyConverges) {
  // A pure delay: gain 1 everywhere.
  const Design d = filterdesign::designExtended(filterSpec(3, {Band::constant(0, 0.5, 1, 7.8)}));
  EXPECT_EQ(d.status, DesignStatus::Converged) << d.message;
  EXPECT_LE(d.certificate.upper, 1e-12);
  // Only the centre tap is set, and its phase is 0 at every frequency, so the gain is exactly 1
  // whatever the weight. The taps must be these exact values, with no rounding residue in the
  // outer two.
  EXPECT_EQ(d.taps, (std::vector<double>{0, 1, 0}));
}

}  // namespace
