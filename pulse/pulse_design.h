#pragma once
// The answers of a generator's dialogue, the quantities derived from them,
// and the tap array, which has room for the largest accepted span.
#include <cstdint>

#include "io/precision.h"
#include "pulse/pulse_program.h"

namespace filterdesign::detail {

// M * L may not exceed this, so the taps never need more than 1025 slots.
inline constexpr std::int32_t maxHalfSpan = 512;
inline constexpr std::int32_t maxTapCount = 2 * maxHalfSpan + 1;

struct PulseDesign {
  float FS = 0.0F;     // symbol rate in Hz
  std::int32_t M = 0;  // samples per baud
  std::int32_t L = 0;  // truncation limit in bauds
  float ALPHA = 0.0F;  // excess bandwidth factor

  // T = 1/FS at the program's width, and its square root unrounded (used
  // only by the square-root pulse).
  long double symbolPeriod = 0.0L;
  long double rootSymbolPeriod = 0.0L;

  std::int32_t halfSpan = 0;  // M * L, the largest tap index
  std::int32_t tapCount = 0;  // 2 * halfSpan + 1
};

// g(I) for I = -halfSpan .. halfSpan, stored at the program's width (a 32-bit
// value is held widened, exactly).
struct TapArray {
  double slots[maxTapCount] = {};
  double& at(std::int32_t i) { return slots[i + maxHalfSpan]; }
  double at(std::int32_t i) const { return slots[i + maxHalfSpan]; }
};

// The generators' objections to their answers, as the console message
// (leading blank included), or nullptr when the answers are usable: FS must
// be above 0; M above 0, L not negative, ALPHA within 0 to 1 and M * L at
// most 512.
const char* symbolRateObjection(const PulseDesign& design);
const char* spanObjection(const PulseDesign& design);

// Forms T = 1/FS (and its square root) from an accepted FS > 0.
void formSymbolPeriod(const PulseProgram& program, PulseDesign& design);

// Forms halfSpan and tapCount from accepted M and L (M * L <= 512).
void formSpan(PulseDesign& design);

}  // namespace filterdesign::detail
