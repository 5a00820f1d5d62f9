#pragma once
// The trapped floating-point exceptions and the guarded regions of runGuarded.
#include <cfenv>

inline constexpr int trappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Installs the SIGFPE handler and enables the traps.
void installArithmeticTraps();

// Whether a runGuarded region is under way.
bool insideGuardedRegion();

// Leaves the innermost guarded region, which then returns false.
[[noreturn]] void failGuardedRegion();
