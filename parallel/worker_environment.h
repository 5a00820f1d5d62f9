#pragma once
// The floating-point environment a sweep's blocks run under, and the test
// of a point's exceptions.
//
// A block computes with the calling thread's rounding and precision but with
// every exception masked, so that a fault never fires out of order on a
// worker: each point reads its own flags instead, and a point that raised one
// is computed again, in order, by the code that consumes the results.
#include <cstdint>

#include "io/precision.h"

namespace filterdesign::detail {

struct WorkerEnvironment {
  std::uint16_t x87Control;  // x87 control word
  std::uint32_t sseControl;  // MXCSR, status flags clear
};

// The executing thread's rounding (x87 and SSE) and its flush-to-zero and
// denormals-are-zero settings, with the x87 precision at the 64-bit
// significand and every exception masked.
WorkerEnvironment maskedEnvironmentOfCaller();

// Loads the environment into the executing thread with its exception flags
// cleared.
void enterWorkerEnvironment(const WorkerEnvironment& environment);

// Whether an invalid operation, a division by zero or an overflow (the kinds
// the programs trap) has been raised since the environment was entered or
// since the last call that returned true; clears the flags when it has.
// Underflow, denormal operands and inexact results do not count.
bool takeFaultFlags();

// The fault kinds (FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW) whose flags are
// raised now in either unit, the flags left as they are: as
// fetestexcept(trappedExceptions), read straight from the x87 status word and
// MXCSR, whose flag bits have the same places as the FE_ values.
inline int raisedFaultKinds() {
  std::uint16_t status;
  std::uint32_t sse;
  asm volatile("fnstsw %0" : "=m"(status));
  asm volatile("stmxcsr %0" : "=m"(sse));
  return static_cast<int>((status | sse) & 0x0Du);
}

}  // namespace filterdesign::detail
