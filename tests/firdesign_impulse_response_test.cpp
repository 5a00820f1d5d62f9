// The half impulse response from the cosine series, for the four symmetry
// cases at the short lengths where the steps overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "firdesign/impulse_response.h"

using namespace filterdesign::detail;

namespace {

// a(k) = k + 0.5 (exact in 32 bits), with the two slots past the last
// coefficient zero as the engine leaves them for short series.
std::vector<float> impulseResponse(int length, int antisymmetric) {
  auto p = std::make_unique<GridProblem>();
  ProblemShape shape{antisymmetric, length % 2, 0.0};
  // Odd symmetric lengths have one cosine more, for the centre tap: length 7 gives 4 when
  // symmetric and 3 when antisymmetric, while length 6 gives 3 for both.
  p->cosineCount = length / 2 + (shape.oddLength == 1 && antisymmetric == 0 ? 1 : 0);
  for (int k = 1; k <= p->cosineCount; ++k) p->cosineCoefficients[k] = static_cast<float>(k) + 0.5f;
  p->cosineCoefficients[p->cosineCount + 1] = 0.0f;
  p->cosineCoefficients[p->cosineCount + 2] = 0.0f;
  float H[extremalCapacity + 1];
  for (float& h : H) h = 99.0f;  // shows an entry left unwritten
  recoverImpulseResponse(*p, shape, H);
  // Slot 0 is unused because taps count from 1. The vector's size is halfCount, so comparing whole
  // vectors checks that count too.
  return std::vector<float>(H + 1, H + 1 + halfCount(*p, shape));
}

// The expected taps follow from multiplying out the symmetry factor. At length 4 symmetric, cos(pi
// f) (a1 + a2 cos(2 pi f)) puts a2 / 2 on cos(3 pi f) and a1 + a2 / 2 on cos(pi f); each is shared
// by two mirrored taps, giving 0.25 a2 = 0.625 and 0.5 a1 + 0.25 a2 = 1.375.
TEST(ImpulseResponse, ShortLengthsOfEachSymmetryCase) {
  const float a1 = 1.5f, a2 = 2.5f, a3 = 3.5f;
  struct Case {
    const char* what;
    int length, antisymmetric;
    std::vector<float> H;
  } cases[] = {
      {"length 3 symmetric", 3, 0, {0.5f * a2, a1}},
      {"length 3 antisymmetric", 3, 1, {0.5f * a1, 0.0f}},
      {"length 4 symmetric", 4, 0, {0.25f * a2, 0.5f * a1 + 0.25f * a2}},
      {"length 4 antisymmetric", 4, 1, {0.25f * a2, 0.5f * a1 - 0.25f * a2}},
      {"length 5 symmetric", 5, 0, {0.5f * a3, 0.5f * a2, a1}},
      {"length 5 antisymmetric", 5, 1, {0.25f * a2, 0.5f * a1, 0.0f}},
      {"length 6 symmetric", 6, 0, {0.25f * a3, 0.25f * (a2 + a3), 0.5f * a1 + 0.25f * a2}},
      {"length 6 antisymmetric", 6, 1, {0.25f * a3, 0.25f * (a2 - a3), 0.5f * a1 - 0.25f * a2}},
      {"length 7 symmetric", 7, 0, {0.5f * 4.5f, 0.5f * a3, 0.5f * a2, a1}},
      {"length 7 antisymmetric", 7, 1, {0.25f * a3, 0.25f * a2, 0.5f * a1 - 0.25f * a3, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exact equality holds because these small multiples of 1/8 have no rounding in 32 bits.
    EXPECT_EQ(impulseResponse(c.length, c.antisymmetric), c.H);
  }
}

TEST(ImpulseResponse, LongerSeriesUndoTheSymmetryFactor) {
  // The taps, mirrored, give back factor x cosine series at any frequency.
  for (int length : {20, 21, 40, 41}) {
    for (int antisymmetric : {0, 1}) {
      SCOPED_TRACE(length * 10 + antisymmetric);
      auto p = std::make_unique<GridProblem>();
      ProblemShape shape{antisymmetric, length % 2, 0.0};
      const int n = length / 2 + (shape.oddLength == 1 && antisymmetric == 0 ? 1 : 0);
      p->cosineCount = n;
      for (int k = 1; k <= n; ++k)
        p->cosineCoefficients[k] = std::sin(1.0f + static_cast<float>(k)) / static_cast<float>(k);
      float H[extremalCapacity + 1];
      recoverImpulseResponse(*p, shape, H);
      std::vector<double> taps(length + 1);
      for (int k = 1; k <= halfCount(*p, shape); ++k) {
        taps[k] = H[k];
        // At odd lengths the centre tap is its own mirror: for length 21, k = 11 writes slot 11
        // twice. The antisymmetric case negates it, which is harmless only because that tap is
        // zero.
        taps[length + 1 - k] = antisymmetric ? -H[k] : H[k];
      }
      // Falls midway between two taps at even lengths, 10.5 for length 20, which is why their
      // factors below use half the angle, pi f.
      const double centre = (length + 1) / 2.0;
      for (double f : {0.03, 0.17, 0.29, 0.41}) {
        double amplitude = 0.0, series = 0.0;
        for (int k = 1; k <= length; ++k) {
          const double t = 2 * M_PI * f * (centre - k);
          amplitude += taps[k] * (antisymmetric ? std::sin(t) : std::cos(t));
        }
        // Coefficient i belongs to the cosine of i - 1, so the first is the constant term.
        for (int i = 1; i <= n; ++i) series += p->cosineCoefficients[i] * std::cos(2 * M_PI * (i - 1) * f);
        const double factor = antisymmetric ? (shape.oddLength ? std::sin(2 * M_PI * f) : std::sin(M_PI * f))
                                            : (shape.oddLength ? 1.0 : std::cos(M_PI * f));
        EXPECT_NEAR(amplitude, factor * series, 1e-6) << f;
      }
    }
  }
}

}  // namespace
