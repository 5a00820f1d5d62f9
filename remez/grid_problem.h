#pragma once
// The weighted Chebyshev approximation problem on the dense grid and the
// state of its solution. All arrays are indexed from 1 (slot 0 unused).
#include <cstdint>

#include "io/narrowing.h"
#include "io/precision.h"

namespace filterdesign::detail {

// The capacity check limits gridDensity x cosineCount to 3300, but a grid
// built from 32-bit rounded points can hold more: 1.5 x 3300 + 2 x 10 + 1.
inline constexpr std::int32_t maxGridProduct = 3300;
inline constexpr std::int32_t gridCapacity = 4971;
// cosineCount is at most 200: 201 extremal points and the end marker.
inline constexpr std::int32_t extremalCapacity = 202;
// The largest multiple (j - 1) k of the sample spacing in the coefficient
// recovery's cosine transform: j and k below cosineCount <= 200.
inline constexpr std::int32_t maxTransformMultiple = 199 * 199;

// How far a grid point's abscissa is formed (EngineRows::gridAbscissaState).
inline constexpr std::uint8_t abscissaPending = 0;  // not yet: formed when first read
inline constexpr std::uint8_t abscissaFormed = 1;   // kept in gridAbscissae
inline constexpr std::uint8_t abscissaFaulted = 2;  // forming it raised a fault: formed again at each read

// Values the exchange and the coefficient recovery compute once and read
// many times, and their working rows. They live in the record so that a
// design needs no large stack frame and allocates nothing while it runs;
// nothing outside the engine reads them, and each design sets them anew.
struct EngineRows {
  // cos(twoPi grid(l)) as abscissaOf gives it, formed once per design.
  double gridAbscissae[gridCapacity + 1];
  std::uint8_t gridAbscissaState[gridCapacity + 1];
  std::uint8_t abscissaStateBefore[gridCapacity + 1];  // the states as an iteration's search found them
  // The weighted error at grid point l, valid for the iteration numbered
  // errorIteration[l] (0: none): each error an iteration's search reads is
  // formed once.
  float error[gridCapacity + 1];
  std::uint32_t errorIteration[gridCapacity + 1];
  // The coefficient recovery: the samples, the two rows of its series
  // conversion, and the extended cosine of each multiple m of the transform's
  // spacing that its sums use (transformMultipleUsed[m]), formed once each.
  double sampleValues[extremalCapacity + 1];
  long double sampleCosines[extremalCapacity + 1];  // cos(twoPi f) of each sample's frequency
  float sampleFrequencies[extremalCapacity + 1];    // a sample's (mapped) frequency, where it is interpolated
  bool sampleInterpolated[extremalCapacity + 1];    // its value needs the interpolation
  bool sampleFaulted[extremalCapacity + 1];         // its cosine or its value raised a fault on a thread
  double seriesP[extremalCapacity + 1];
  double seriesQ[extremalCapacity + 1];
  bool transformMultipleUsed[maxTransformMultiple + 1];
  std::int32_t transformMultiples[maxTransformMultiple + 1];
  long double transformCosines[maxTransformMultiple + 1];
  bool transformBlockFaulted[maxTransformMultiple + 1];  // by position in transformMultiples
};

struct GridProblem {
  double twoPi;
  double lagrangeWeights[extremalCapacity + 1];
  double deviation;  // >= 0 when the engine returns
  double abscissae[extremalCapacity + 1];
  double ordinates[extremalCapacity + 1];
  double grid[gridCapacity + 1];         // normalized frequencies
  double gridDesired[gridCapacity + 1];  // after the symmetry conversion
  float gridWeight[gridCapacity + 1];    // after the symmetry conversion
  float cosineCoefficients[extremalCapacity + 1];
  std::int32_t extremalIndices[extremalCapacity + 1];
  std::int32_t cosineCount;
  std::int32_t gridCount;
  std::int32_t iterationCount;
  EngineRows rows;
};

// The final deviation as it stands in a band of weight WT: the 64-bit
// deviation divided by the 32-bit weight, stored as a 32-bit real.
inline float bandDeviationOf(double deviation, float WT) {
  return round32(static_cast<long double>(deviation) / static_cast<long double>(WT));
}

// Set-up values the driver keeps beside the record.
struct ProblemShape {
  std::int32_t antisymmetric;  // 0 for filterType 1, else 1
  std::int32_t oddLength;      // filterLength mod 2
  double gridSpacing;
};

}  // namespace filterdesign::detail
