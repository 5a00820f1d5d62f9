#include "tools/fixed_point.h"

#include <cmath>

#include "io/narrowing.h"

namespace filterdesign::detail {

FixedTaps toFixedPoint(const std::vector<float>& taps, int bits) {
  FixedTaps fixed;
  // Exact in extended precision: a float times a power of two.
  const long double scale = std::ldexp(1.0L, bits - 1);
  const long double largest = scale - 1.0L;
  const long double smallest = -scale;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const long double scaled = static_cast<long double>(taps[i]) * scale;
    long double rounded = std::round(scaled);
    if (rounded > largest || rounded < smallest) {
      rounded = rounded > largest ? largest : smallest;
      if (fixed.saturatedCount++ == 0) fixed.firstSaturated = i;
    }
    // Within the 32-bit range after the saturation above.
    fixed.values.push_back(truncate32(rounded));
    const long double error = std::fabs(rounded / scale - static_cast<long double>(taps[i]));
    if (error > fixed.largestError) fixed.largestError = error;
    fixed.errorSum += error;
  }
  return fixed;
}

}  // namespace filterdesign::detail
