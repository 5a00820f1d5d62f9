// designExtended as a caller drives it: designs that must converge with a
// true certificate, the outcomes of requests it must refuse, and the
// certificate checked against an independent dense evaluation of the taps.
#include "library/extended_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using filterdesign::Band;
using filterdesign::Design;
using filterdesign::DesignOptions;
using filterdesign::DesignStatus;
using filterdesign::FilterSpec;
using filterdesign::FilterType;

FilterSpec spec(std::int32_t numtaps, std::vector<Band> bands, FilterType type = FilterType::Multiband,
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
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double centre = (static_cast<long double>(taps.size()) - 1.0L) / 2.0L;
  long double sum = 0.0L;
  for (std::size_t m = 0; m < taps.size(); ++m) {
    const long double phase = 2.0L * pi * f * (static_cast<long double>(m) - centre);
    sum += antisymmetric ? -taps[m] * sinl(phase) : taps[m] * cosl(phase);
  }
  return sum;
}

// The largest weighted error of the taps on `points` points per band.
long double denseError(const FilterSpec& s, const Design& d, std::int32_t points) {
  const bool antisymmetric = s.type != FilterType::Multiband;
  long double largest = 0.0L;
  for (const Band& band : s.bands) {
    for (std::int32_t i = 0; i <= points; ++i) {
      const long double f = band.lower + (band.upper - band.lower) * i / points;
      const long double fn = f / s.fs;
      long double desired =
          band.desiredLower + (band.desiredUpper - band.desiredLower) * (f - band.lower) / (band.upper - band.lower);
      long double weight = band.weight;
      if (s.type == FilterType::Differentiator) {
        desired = band.desiredLower * f;
        weight = band.weight / (fn > 1e-5L ? f : 1e-5L * s.fs);
      }
      if (s.type == FilterType::Hilbert) desired = -desired;
      largest = fmaxl(largest, weight * fabsl(desired - amplitude(d.taps, antisymmetric, fn)));
    }
  }
  return largest;
}

struct ConvergingCase {
  const char* name;
  FilterSpec spec;
};

void PrintTo(const ConvergingCase& c, std::ostream* out) { *out << c.name; }

class Converging : public ::testing::TestWithParam<ConvergingCase> {};

TEST_P(Converging, CertificateHoldsAndIsTight) {
  const FilterSpec& s = GetParam().spec;
  const Design d = filterdesign::designExtended(s);
  ASSERT_EQ(d.status, DesignStatus::Converged) << d.message;
  ASSERT_EQ(d.taps.size(), static_cast<std::size_t>(s.numtaps));
  for (double tap : d.taps) ASSERT_TRUE(std::isfinite(tap));
  EXPECT_LE(d.certificate.lower, d.certificate.upper);
  EXPECT_LT(d.certificate.gap, 1e-6);
  // The reference: one point more than the cosines of the length.
  const bool centreCosine = s.numtaps % 2 == 1 && s.type == FilterType::Multiband;
  EXPECT_EQ(d.extremalFrequencies.size(), static_cast<std::size_t>(s.numtaps / 2 + 1 + (centreCosine ? 1 : 0)));
  // No independent evaluation finds more than the upper bound.
  EXPECT_LE(denseError(s, d, 4000), static_cast<long double>(d.certificate.upper));
  // The taps' symmetry.
  const bool antisymmetric = s.type != FilterType::Multiband;
  for (std::size_t m = 0; m < d.taps.size(); ++m) {
    EXPECT_EQ(d.taps[m], antisymmetric ? -d.taps[d.taps.size() - 1 - m] : d.taps[d.taps.size() - 1 - m]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, Converging,
    ::testing::Values(
        ConvergingCase{"OddLowpass", spec(33, {Band::constant(0, 0.1, 1), Band::constant(0.15, 0.5, 0)})},
        ConvergingCase{"EvenLowpassInHertz", spec(32, {Band::constant(0, 1000, 1), Band::constant(1500, 4000, 0, 10)},
                                                  FilterType::Multiband, 8000)},
        ConvergingCase{"Bandpass", spec(61, {Band::constant(0, 0.1, 0), Band::constant(0.15, 0.3, 1),
                                             Band::constant(0.35, 0.5, 0, 3)})},
        ConvergingCase{"OddHilbert", spec(31, {Band::constant(0.05, 0.45, 1)}, FilterType::Hilbert)},
        ConvergingCase{"EvenHilbert", spec(30, {Band::constant(0.05, 0.5, 1)}, FilterType::Hilbert)},
        ConvergingCase{"LinearPassband", spec(41, {Band::linear(0, 0.1, 1, 1.5), Band::constant(0.2, 0.5, 0)})}),
    [](const ::testing::TestParamInfo<ConvergingCase>& c) { return std::string(c.param.name); });

struct RefusedCase {
  const char* name;
  FilterSpec spec;
  DesignStatus status;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, NamedOutcomeAndMessage) {
  const Design d = filterdesign::designExtended(GetParam().spec);
  EXPECT_EQ(d.status, GetParam().status);
  EXPECT_EQ(d.message, GetParam().message);
  EXPECT_TRUE(d.taps.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Refused,
    ::testing::Values(
        RefusedCase{"EvenLengthHighpass", spec(32, {Band::constant(0, 0.2, 0), Band::constant(0.25, 0.5, 1)}),
                    DesignStatus::ForcedZero,
                    "an even length forces zero gain at fs/2, where band 2 wants 1; use an odd length"},
        RefusedCase{"HilbertFromZero", spec(31, {Band::constant(0, 0.4, 1)}, FilterType::Hilbert),
                    DesignStatus::ForcedZero,
                    "a Hilbert transformer has zero gain at 0, where band 1 wants 1; start band 1 above 0"},
        RefusedCase{"OddDifferentiatorToHalf", spec(31, {Band::constant(0, 0.5, 1)}, FilterType::Differentiator),
                    DesignStatus::ForcedZero,
                    "an odd length forces a differentiator to zero gain at fs/2, where band 1 wants 0.5; use an "
                    "even length"},
        RefusedCase{"LengthTooShort", spec(2, {Band::constant(0, 0.5, 1)}), DesignStatus::InvalidRequest,
                    "numtaps 2 is outside 3 to 65535"},
        RefusedCase{"EdgeInHertzAboveHalf",
                    spec(33, {Band::constant(0, 1000, 1), Band::constant(1500, 4500, 0)}, FilterType::Multiband, 8000),
                    DesignStatus::InvalidRequest, "band 2: upper edge 4500 is above fs/2 = 4000"},
        RefusedCase{"EdgesReversed", spec(33, {Band::constant(0.3, 0.2, 1)}), DesignStatus::InvalidRequest,
                    "band 1: lower edge 0.3 is above its upper edge 0.2"},
        RefusedCase{"EmptyBand", spec(33, {Band::constant(0.2, 0.2, 1)}), DesignStatus::InvalidRequest,
                    "band 1: lower edge 0.2 equals its upper edge: the band is empty"},
        RefusedCase{"Overlap", spec(33, {Band::constant(0, 0.2, 1), Band::constant(0.1, 0.5, 0)}),
                    DesignStatus::InvalidRequest,
                    "band 2: lower edge 0.1 is below the upper edge 0.2 of band 1: bands ascend and may touch but "
                    "not overlap"},
        RefusedCase{"ZeroWeight", spec(33, {Band::constant(0, 0.2, 1, 0)}), DesignStatus::InvalidRequest,
                    "band 1: weight 0 is not a positive finite number"},
        RefusedCase{"NanDesired", spec(33, {Band::constant(0, 0.2, NAN)}), DesignStatus::InvalidRequest,
                    "band 1: desired value nan at the lower edge is not finite"},
        RefusedCase{"NoBands", spec(33, {}), DesignStatus::InvalidRequest, "there are no bands: give 1 to 100"}),
    [](const ::testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.name); });

}  // namespace
