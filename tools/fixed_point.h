#pragma once
// Taps in signed fixed point (Q format): each tap times 2^(bits-1), rounded
// to the nearest integer (halves away from zero) and saturated to
// -2^(bits-1) .. 2^(bits-1)-1, so that the integer k stands for k / 2^(bits-1).
#include <cstdint>
#include <vector>

namespace filterdesign::detail {

constexpr int minFixedBits = 2;
constexpr int maxFixedBits = 32;

struct FixedTaps {
  std::vector<std::int32_t> values;
  long double largestError = 0.0L;  // largest |k / 2^(bits-1) - tap|
  long double errorSum = 0.0L;      // sum of those errors: no frequency moves by more
  int saturatedCount = 0;
  std::size_t firstSaturated = 0;  // index of the first saturated tap
};

// `bits` in minFixedBits .. maxFixedBits.
FixedTaps toFixedPoint(const std::vector<float>& taps, int bits);

}  // namespace filterdesign::detail
