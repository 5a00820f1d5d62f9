#include "pulse/pulse_design.h"

#include <cmath>
#include <cstdint>

namespace filterdesign::detail {

void formSymbolPeriod(const PulseProgram& program, PulseDesign& design) {
  design.symbolPeriod = storeAtWidth(program.width, 1.0L / design.FS);
  design.rootSymbolPeriod = std::sqrt(design.symbolPeriod);
}

void formSpan(PulseDesign& design) {
  design.halfSpan = design.M * design.L;
  design.tapCount = 2 * design.halfSpan + 1;
}

const char* symbolRateObjection(const PulseDesign& design) {
  // T = 1/FS is formed only from an FS that passes.
  if (!(design.FS > 0.0F)) return " FS MUST BE GREATER THAN 0.";
  return nullptr;
}

// The product is formed in 64 bits, where two 32-bit factors cannot
// overflow.
const char* spanObjection(const PulseDesign& design) {
  if (design.M <= 0) return " M MUST BE GREATER THAN 0.";
  if (design.L < 0) return " L MUST NOT BE NEGATIVE.";
  if (!(design.ALPHA >= 0.0F && design.ALPHA <= 1.0F)) return " ALPHA MUST BE BETWEEN 0 AND 1.";
  if (static_cast<std::int64_t>(design.M) * design.L > maxHalfSpan) return " M*L MUST BE LESS THAN OR EQUAL TO 512.";
  // Only L = 0 reaches this with M above 512: one tap, but M subfilter
  // records, so M is held to the span's bound as well.
  if (design.M > maxHalfSpan) return " M MUST BE LESS THAN OR EQUAL TO 512.";
  return nullptr;
}

}  // namespace filterdesign::detail
