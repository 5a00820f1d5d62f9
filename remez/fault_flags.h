#pragma once
// The engine computes with every floating-point exception masked. A fault
// (an invalid operation, a division by zero, an overflow) then only raises
// its flag and the computation goes on with an infinity or a NaN; the engine
// tests the flags after each step whose results decide what happens next,
// so that such a value never steers a loop, an index or a message, and ends
// the design as BrokeDownInRounding instead. Underflow and inexact results
// are not faults.
//
// The flags and masks are the calling thread's own: two designs on two
// threads never see each other's faults, and a worker thread that computes
// part of a step must test its own flags and hand the answer back.
#include <cfenv>

#include "io/precision.h"

namespace filterdesign::detail {

inline constexpr int faultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Whether a fault has been raised in the current masked region.
bool faultRaised();

// For its lifetime the thread computes in the default environment: every
// exception masked, the flags clear, rounding to nearest, x87 extended
// precision, no flushing of subnormals; whatever the caller had set, the
// digits are the programs'. At the end the caller's environment comes back
// as it was: masks (traps), flags, rounding, the x87 control word and MXCSR.
// Regions nest; each one discards the flags raised inside it.
class MaskedRegion {
 public:
  MaskedRegion();
  ~MaskedRegion();
  MaskedRegion(const MaskedRegion&) = delete;
  MaskedRegion& operator=(const MaskedRegion&) = delete;

 private:
  std::fenv_t saved_;
};

}  // namespace filterdesign::detail
