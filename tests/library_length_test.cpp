// The library's length calls and its response evaluation: estimateLength
// against Herrmann's formula and its range, minimumLength's statuses and
// answers on the exact path (each answer meets the requirement as measured,
// two taps fewer do not), frequencyResponse against a direct sum, and the
// version.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/filter_length.h"
#include "library/frequency_response.h"
#include "library/version.h"

namespace {

using filterdesign::Band;
using filterdesign::LengthRequirement;
using filterdesign::LengthStatus;

// Each length test describes a filter as bands with one largest allowed deviation per band, built
// by one helper, and hands it to the length estimate or to the minimum-length search. The search
// is tried on two paths: with `exact` set, its answer is checked through designFilter and
// measureBandDeviations; without it, through designExtended and the deviations that design
// reports. The status is asserted before anything else is read, because the length and deviations
// compared next depend on a length having been found. The response tests need no requirement and
// compare with sums worked out in place.
LengthRequirement requirement(std::vector<Band> bands, std::vector<double> limits, double fs = 1.0) {
  LengthRequirement r;
  r.bands = std::move(bands);
  r.maxDeviation = std::move(limits);
  r.fs = fs;
  return r;
}

// The formula written out a second time, so that the estimate is not compared with itself. `width`
// is the transition gap divided by fs. For 0.01, 0.001 and 500/8000 = 0.0625: a = -2, b = -3, dinf
// = 1.791432 + 0.74976 = 2.541192, then 40.659 - 0.720 + 1 = 40.94, which rounds up to 41.
long long herrmann(double d1, double d2, double width) {
  const double a = std::log10(d1), b = std::log10(d2);
  const double dinf = (0.005309 * a * a + 0.07114 * a - 0.4761) * b - (0.00266 * a * a + 0.5941 * a + 0.4278);
  return static_cast<long long>(std::ceil(dinf / width - (11.01217 + 0.51244 * (a - b)) * width + 1));
}

TEST(Estimate, FollowsTheFormula) {
  const auto lowpass = requirement({Band::constant(0, 1000, 1), Band::constant(1500, 4000, 0)}, {0.01, 0.001}, 8000);
  const filterdesign::LengthEstimate estimate = filterdesign::estimateLength(lowpass);
  ASSERT_TRUE(estimate.ok) << estimate.message;
  EXPECT_EQ(estimate.length, herrmann(0.01, 0.001, 500.0 / 8000));
  // The literal catches an error that both copies of the formula might share.
  EXPECT_EQ(estimate.length, 41);
  // With two gaps the narrower one decides: 0.02 between the first two bands gives 127.06 - 0.23 +
  // 1 = 127.83, so 128, while the gap of 0.1 alone would need fewer than 30 taps.
  const auto three = requirement({Band::constant(0, 0.1, 1), Band::constant(0.12, 0.3, 0), Band::constant(0.4, 0.5, 1)},
                                 {0.01, 0.001, 0.01});
  EXPECT_EQ(filterdesign::estimateLength(three).length, 128);
}

TEST(Estimate, Refusals) {
  struct Case {
    LengthRequirement r;
    // A part of the expected message, searched for within the whole text.
    const char* words;
  };
  // Each row breaks a single rule, so the message shows which check answered. A gap of zero (0.1
  // to 0.1) and an overlap (0.2 against 0.15) are told apart, and a row with one limit for two
  // bands tests the count.
  const Case cases[] = {
      {requirement({Band::constant(0, 0.1, 1), Band::constant(0.2, 0.5, 0)}, {1e-15, 1e-3}),
       "outside the range of the length formula, 1e-10 to 0.5"},
      {requirement({Band::constant(0, 0.1, 1), Band::constant(0.2, 0.5, 0)}, {1e-3, 1e-30}), "1e-10 to 0.5"},
      {requirement({Band::constant(0, 0.1, 1), Band::constant(0.1, 0.5, 0)}, {1e-2, 1e-3}),
       "adjacent bands need a transition gap"},
      {requirement({Band::constant(0, 0.2, 1), Band::constant(0.15, 0.5, 0)}, {1e-2, 1e-3}), "may not overlap"},
      {requirement({Band::constant(0.1, 0, 1), Band::constant(0.15, 0.5, 0)}, {1e-2, 1e-3}), "is not below"},
      {requirement({Band::constant(0, 0.1, 1), Band::constant(0.2, 0.6, 0)}, {1e-2, 1e-3}), "above fs/2"},
      {requirement({Band::constant(0, 0.1, 1), Band::constant(0.2, 0.5, 0)}, {1e-2, 0}), "maximum deviation 0"},
      {requirement({Band::constant(0, 0.1, 1), Band::constant(0.2, 0.5, 0)}, {1e-2}), "1 deviation limits"},
      {requirement({Band::constant(0, 0.1, 1), Band::constant(0.2, 0.5, 0)}, {1e-2, 1e-3}, 0.0), "fs 0"},
  };
  for (const Case& c : cases) {
    const filterdesign::LengthEstimate estimate = filterdesign::estimateLength(c.r);
    EXPECT_FALSE(estimate.ok) << c.words;
    EXPECT_NE(estimate.message.find(c.words), std::string::npos) << estimate.message;
  }
}

TEST(MinimumLength, ExactAnswersMeetTheRequirementAndTwoTapsFewerDoNot) {
  auto lowpass = requirement({Band::constant(0, 1000, 1), Band::constant(1500, 4000, 0)}, {0.01, 0.001}, 8000);
  filterdesign::LengthSearchOptions options;
  options.exact = true;
  const filterdesign::MinimumLength found = filterdesign::minimumLength(lowpass, options);
  ASSERT_EQ(found.status, LengthStatus::Found) << found.message;
  // Asserted because the exact result is dereferenced below.
  ASSERT_TRUE(found.exact);
  // Four taps more than the estimate of 41 for the same requirement: the formula approximates, the
  // search measures.
  EXPECT_EQ(found.length, 45);
  EXPECT_EQ(found.exact->status, filterdesign::DesignStatus::Converged);
  EXPECT_LE(found.measuredDeviations[0], 0.01);
  EXPECT_LE(found.measuredDeviations[1], 0.001);
  // 43 taps, weighted as the search weights them, miss the requirement.
  auto request = std::make_unique<filterdesign::DesignRequest>();
  // Two fewer rather than one keeps the length odd, and with it the kind of symmetry the filter
  // has.
  request->filterLength = 43;
  request->bandCount = 2;
  const double edges[] = {0, 1000, 1500, 4000};
  // Copies four doubles, the lower and upper edges of two bands; the rest of the array keeps its
  // initial values.
  std::memcpy(request->edges, edges, sizeof edges);
  // The weights are inverse to the limits: 0.1 x 0.01 equals 1 x 0.001, so both bands reach their
  // limits at the same weighted error.
  request->desired[0] = 1, request->weights[0] = 0.1;
  request->desired[1] = 0, request->weights[1] = 1;
  request->samplingFrequency = 8000;
  const auto shorter = std::make_unique<filterdesign::DesignResult>(filterdesign::designFilter(*request));
  // The measurement takes doubles, and `measured` is sized beforehand with one entry per band.
  std::vector<double> taps(shorter->taps, shorter->taps + shorter->tapCount), measured(2);
  ASSERT_TRUE(
      filterdesign::measureBandDeviations(taps, filterdesign::FilterType::Multiband, lowpass.bands, 8000, measured));
  // One band over its limit is enough, since a requirement is met only when both bands keep
  // theirs.
  EXPECT_TRUE(measured[0] > 0.01 || measured[1] > 0.001);
}

TEST(MinimumLength, ExtendedAnswersMeetTheRequirementAndTwoTapsFewerDoNot) {
  const auto lowpass = requirement({Band::constant(0, 1000, 1), Band::constant(1500, 4000, 0)}, {0.01, 0.001}, 8000);
  // Default options: `exact` stays unset, so the answer arrives in `design`.
  const filterdesign::MinimumLength found = filterdesign::minimumLength(lowpass);
  ASSERT_EQ(found.status, LengthStatus::Found) << found.message;
  EXPECT_TRUE(found.design.converged());
  EXPECT_EQ(found.design.taps.size(), static_cast<std::size_t>(found.length));
  EXPECT_LE(found.measuredDeviations[0], 0.01);
  EXPECT_LE(found.measuredDeviations[1], 0.001);
  filterdesign::FilterSpec filterSpec;
  filterSpec.numtaps = found.length - 2;
  filterSpec.fs = 8000;
  // The fourth argument is the weight, in the same 0.1 to 1 ratio as the limits 0.001 to 0.01.
  filterSpec.bands = {Band::constant(0, 1000, 1, 0.1), Band::constant(1500, 4000, 0, 1)};
  const filterdesign::Design shorter = filterdesign::designExtended(filterSpec);
  ASSERT_TRUE(shorter.hasTaps()) << shorter.message;
  // A shorter design that does not converge also counts as missing the requirement.
  EXPECT_TRUE(!shorter.converged() || shorter.bandDeviations[0] > 0.01 || shorter.bandDeviations[1] > 0.001);
}

TEST(MinimumLength, Statuses) {
  filterdesign::LengthSearchOptions exact;
  exact.exact = true;
  struct Case {
    LengthRequirement r;
    filterdesign::LengthParity parity;
    LengthStatus status;
    const char* words;
  };
  // The unreachable rows differ in how the search gives up. By the formula above, limits of 1e-6
  // over a gap of 0.001 need about 7313 taps, far past 400, while 1e-5 over 0.01 needs about 599,
  // near enough for the message to name the closest attempt. The even-length row wants gain 1 at
  // 0.5, where such a filter has gain 0 whatever its taps.
  const Case cases[] = {
      {requirement({Band::constant(0, 0.1, 1), Band::constant(0.2, 0.5, 0)}, {1e-40, 1e-3}),
       filterdesign::LengthParity::Any, LengthStatus::InvalidRequest, "below 1e-12 of the largest desired gain"},
      {requirement({Band::constant(0, 0.2, 0), Band::constant(0.25, 0.5, 1)}, {0.001, 0.01}),
       filterdesign::LengthParity::Even, LengthStatus::NoLength, "an even length forces zero gain at 0.5"},
      {requirement({Band::constant(0, 0.2, 1), Band::constant(0.201, 0.5, 0)}, {1e-6, 1e-6}),
       filterdesign::LengthParity::Any, LengthStatus::NoLength, "far beyond the longest of 400"},
      {requirement({Band::constant(0, 0.2, 1), Band::constant(0.21, 0.5, 0)}, {1e-5, 1e-5}),
       filterdesign::LengthParity::Any, LengthStatus::NoLength, "the closest"},
      {requirement({Band::linear(0, 0.2, 1, 2), Band::constant(0.25, 0.5, 0)}, {0.01, 0.01}),
       filterdesign::LengthParity::Any, LengthStatus::InvalidRequest, "one desired value"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row, so one row's parity does not carry over to the next.
    filterdesign::LengthSearchOptions options = exact;
    options.parity = c.parity;
    const filterdesign::MinimumLength found = filterdesign::minimumLength(c.r, options);
    EXPECT_EQ(found.status, c.status) << c.words << ": " << found.message;
    EXPECT_NE(found.message.find(c.words), std::string::npos) << found.message;
    // A positive bestLength means some length was tried and measured; only then are there
    // deviations to compare, and the first band's must be over its limit.
    if (found.status == LengthStatus::NoLength && found.bestLength > 0) {
      EXPECT_EQ(found.measuredDeviations.size(), c.r.bands.size());
      EXPECT_GT(found.measuredDeviations[0], c.r.maxDeviation[0]);
    }
  }
  EXPECT_STREQ(filterdesign::to_string(LengthStatus::NoLength), "no_length");
}

TEST(MinimumLength, EvenParityEndsOnAnEvenLength) {
  auto r = requirement({Band::constant(0, 0.1, 1), Band::constant(0.15, 0.5, 0)}, {0.02, 0.002});
  // 48 is the answer under both limits: with 48 the search must include its own limit, and with 49
  // it must settle on the even length below it.
  for (const std::int32_t longest : {48, 49}) {
    filterdesign::LengthSearchOptions options;
    options.exact = true;
    options.parity = filterdesign::LengthParity::Even;
    options.longest = longest;
    const filterdesign::MinimumLength found = filterdesign::minimumLength(r, options);
    ASSERT_EQ(found.status, LengthStatus::Found) << found.message;
    EXPECT_EQ(found.length, 48);
  }
}

TEST(Response, AgreesWithADirectSum) {
  const std::vector<double> taps = {0.25, -0.5, 1.0, 0.125, -3.0, 2.0, 0.75};
  // Frequencies outside 0 to fs/2 are meant to work through the response's period of fs: 1e6 is
  // 125 x 8000, so 1e6 + 0.25 has the response of 0.25. 4000 is exactly fs/2.
  const std::vector<double> frequencies = {0.0, 0.1, 0.25, 0.5, 1.3, -0.2, 1e6 + 0.25, 4000.0};
  std::vector<std::complex<double>> response(frequencies.size());
  ASSERT_TRUE(filterdesign::frequencyResponse(taps, frequencies, 8000.0, response));
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    std::complex<long double> sum = 0;
    for (std::size_t n = 0; n < taps.size(); ++n) {
      // Whole turns are dropped before the multiplication by 2 pi; otherwise the large angles of
      // 1e6 + 0.25 would lose digits in the sine and cosine.
      const long double turns = std::fmod(static_cast<long double>(frequencies[i]) / 8000.0L * n, 1.0L);
      sum += static_cast<long double>(taps[n]) *
             std::complex<long double>(std::cos(2 * 3.14159265358979323846264338327950288L * turns),
                                       -std::sin(2 * 3.14159265358979323846264338327950288L * turns));
    }
    EXPECT_NEAR(response[i].real(), static_cast<double>(sum.real()), 1e-14) << frequencies[i];
    EXPECT_NEAR(response[i].imag(), static_cast<double>(sum.imag()), 1e-14) << frequencies[i];
  }
  std::vector<std::complex<double>> one(1);
  const std::vector<double> bad = {std::nan("")};
  // One frequency and room for one answer, so the NaN alone causes the refusal.
  EXPECT_FALSE(filterdesign::frequencyResponse(taps, bad, 1.0, one));
  // Eight frequencies with room for one answer: the sizes must agree.
  EXPECT_FALSE(filterdesign::frequencyResponse(taps, frequencies, 1.0, one));
  // The one-element view makes the sizes agree, which leaves fs = 0 as the cause.
  EXPECT_FALSE(filterdesign::frequencyResponse(taps, {frequencies.data(), 1}, 0.0, one));
}

TEST(Response, AmplitudeOfEachSymmetry) {
  // A(f) against the complex response rotated by the linear phase.
  const std::vector<std::vector<double>> cases = {{1, 2, 3, 2, 1}, {1, 2, 2, 1}, {1, 2, 0, -2, -1}, {1, 2, -2, -1}};
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const std::vector<double>& taps = cases[c];
    // The first two rows are symmetric, the last two antisymmetric, each pair with an odd and an
    // even length.
    const bool antisymmetric = c >= 2;
    for (double f : {0.0, 0.07, 0.2, 0.31, 0.5}) {
      std::complex<double> h;
      ASSERT_TRUE(filterdesign::frequencyResponse(taps, {&f, 1}, 1.0, {&h, 1}));
      // Undoes the delay of (N - 1) / 2 samples, a phase of -pi f (N - 1) with f in cycles per
      // sample.
      const std::complex<double> phase = std::polar(1.0, M_PI * f * static_cast<double>(taps.size() - 1));
      // Antisymmetric taps leave i times a real sum, and the factor -i makes it real. For {1, 2,
      // -2, -1} the result is 2 sin(3 pi f) + 4 sin(pi f), which is 2 at f = 0.5.
      const std::complex<double> rotated = h * phase * (antisymmetric ? std::complex<double>(0, -1) : 1.0);
      EXPECT_NEAR(filterdesign::linearPhaseAmplitude(taps, antisymmetric, f, 1.0), rotated.real(), 1e-13);
      // A remaining imaginary part would mean that the rotation was wrong for this symmetry, and
      // the comparison of real parts would prove little.
      EXPECT_NEAR(rotated.imag(), 0.0, 1e-13);
    }
  }
}

TEST(Version, MacroAndCallAgree) {
  EXPECT_STREQ(filterdesign::version(), FILTERDESIGN_VERSION_STRING);
  // The string macro must be the three numbers joined by dots, so a version change has to touch
  // both.
  EXPECT_EQ(std::to_string(FILTERDESIGN_VERSION_MAJOR) + "." + std::to_string(FILTERDESIGN_VERSION_MINOR) + "." +
                std::to_string(FILTERDESIGN_VERSION_PATCH),
            FILTERDESIGN_VERSION_STRING);
}

}  // namespace
