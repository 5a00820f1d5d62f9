#pragma once
// The trapped floating-point exceptions: the SIGFPE handler that turns a
// trapped fault into its report, and guarded regions, in which an arithmetic
// fault (invalid operation, division by zero, overflow) or a math-function
// error does not end the program with its report but makes runGuarded
// return false.
#include <cfenv>

#include "io/precision.h"

namespace filterdesign::detail {

inline constexpr int trappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Installs the SIGFPE handler and enables the traps.
void installArithmeticTraps();

// Runs body(context) in a guarded region; false when a fault ended it.
// Pending x87 exceptions are made visible before the region is left; the
// floating-point environment and traps are restored afterwards.
bool runGuarded(void (*body)(void* context), void* context);

template <class Body>
bool runGuarded(Body& body) {
  return runGuarded([](void* c) { (*static_cast<Body*>(c))(); }, &body);
}

// Whether a runGuarded region is under way.
bool insideGuardedRegion();

// Leaves the innermost guarded region, which then returns false.
[[noreturn]] void failGuardedRegion();

}  // namespace filterdesign::detail
