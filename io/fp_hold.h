#pragma once
// Holds the floating-point exceptions for the lifetime of the object: the
// flags are cleared and the traps masked on entry, and the caller's
// environment (traps included) is restored on exit with the flags of the
// held region discarded. The runtime's own conversions (text to number,
// number to text) run under a hold so that they never fire a trap.
#include <cfenv>

#include "io/precision.h"

namespace filterdesign::detail {

class FloatingPointHold {
 public:
  FloatingPointHold() { feholdexcept(&saved_); }
  ~FloatingPointHold() {
    feclearexcept(FE_ALL_EXCEPT);
    fesetenv(&saved_);
  }
  FloatingPointHold(const FloatingPointHold&) = delete;
  FloatingPointHold& operator=(const FloatingPointHold&) = delete;

 private:
  fenv_t saved_;
};

}  // namespace filterdesign::detail
