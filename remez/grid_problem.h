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
