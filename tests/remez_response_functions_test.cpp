// The desired value and weight at a grid point for each filter type.
#include <gtest/gtest.h>

#include "remez/response_functions.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

// Band 2 of each array is the one asked for.
const float values[] = {0.0f, 9.0f, 0.75f};
const float weights[] = {0.0f, 9.0f, 3.0f};

TEST(ResponseFunctions, DesiredAndWeightPerType) {
  const double fs = 8000.0;
  struct Case {
    int type;
    float frequency;
    float desired, weight;
  } cases[] = {
      // Type 1: the band's value and weight.
      {1, 0.1f, 0.75f, 3.0f},
      // Type 2: slope x f in Hz (800 Hz), weight WT / f in Hz.
      {2, 0.1f, 600.0f, 0.00375f},
      // At frequency 0 and up to 1.0E-5 the weight is held at WT / 0.08 Hz.
      {2, 0.0f, 0.0f, 37.5f},
      {2, 1.0E-5f, 0.06f, 37.5f},
      // Just above the floor, WT / f again.
      {2, 2.0E-5f, 0.12f, 18.75f},
      // Type 3: the held (negated) desired value and the negated weight.
      {3, 0.2f, 0.75f, -3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<float>(c.type * 100) + c.frequency);
    const int band = 2;
    EXPECT_FLOAT_EQ(desiredResponse(c.frequency, values, weights, band, c.type, fs), c.desired);
    EXPECT_FLOAT_EQ(weightFunction(c.frequency, values, weights, band, c.type, fs), c.weight);
  }
  // One rounding, of the extended quotient, on return.
  EXPECT_EQ(weightFunction(0.1f, values, weights, 2, 2, fs),
            static_cast<float>(3.0L / (static_cast<long double>(0.1f) * fs)));
}

TEST(ResponseFunctions, HilbertWithUnitMagnitudeGivesMinusOneEverywhere) {
  DesignSpec request = makeSpec(31, 3, 16, {{0.05, 0.45, 1, 1}});
  for (float f : {0.05f, 0.25f, 0.45f}) {
    EXPECT_EQ(desiredResponse(f, request.desiredValues, request.WT, 1, 3, 1.0), -1.0f);
    EXPECT_EQ(weightFunction(f, request.desiredValues, request.WT, 1, 3, 1.0), -1.0f);
  }
}

}  // namespace
