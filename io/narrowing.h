#pragma once
// How a value goes from the extended intermediate into each stored width.
//
// Every computation of the suite runs in the x87 extended format; a value is
// rounded only where it is stored into a float, a double or a 32-bit integer.
// Each such store goes through one of these helpers, so that a line says
// where its digits are fixed.
//
// With the traps of installArithmeticTraps enabled, an x87 exception raised
// by a store (an overflow into float, say) stays pending until the next x87
// instruction that waits. Each helper waits right after its store, so the
// fault is reported at the statement that raised it, before any output, read
// or call that follows. With the exceptions masked (a library caller, a
// worker thread) the wait does nothing and the flag stays raised for the
// caller to test.
#include <cfenv>
#include <cmath>
#include <cstdint>

#include "io/precision.h"

namespace filterdesign::detail {

// Rounds to the nearest 32-bit real; overflow and invalid fault here.
inline float round32(long double x) {
  float stored = static_cast<float>(x);
  asm volatile("fwait" : "+m"(stored));
  return stored;
}

// Rounds to the nearest 64-bit real; overflow and invalid fault here.
inline double round64(long double x) {
  double stored = static_cast<double>(x);
  asm volatile("fwait" : "+m"(stored));
  return stored;
}

// The same rounding without the wait, for the inner loops of code that runs
// with every exception masked (the design engine's), where a store's fault
// only raises its flag: the compiler may then keep the stored value in
// memory for the next extended operation instead of moving it through a
// register, which shortens a loop's chain of dependent roundings. The value
// is the same as round64's.
inline double round64Masked(long double x) { return static_cast<double>(x); }

// The same for round32: its value without the wait.
inline float round32Masked(long double x) { return static_cast<float>(x); }

// Converts to a 32-bit integer by truncation toward zero. A value outside
// the 32-bit range (NaN included) is the invalid operation, as the x87
// conversion makes it: it faults here when trapped, and otherwise raises the
// flag and gives the integer indefinite, -2^31.
inline std::int32_t truncate32(long double x) {
  if (!(x > -2147483649.0L && x < 2147483648.0L)) {
    std::feraiseexcept(FE_INVALID);
    asm volatile("fwait" ::: "memory");
    return INT32_MIN;
  }
  return static_cast<std::int32_t>(x);
}

// Rounds to the nearest 32-bit integer, halves away from zero. A value whose
// rounding lies outside the 32-bit range is the invalid operation, as for
// truncate32.
inline std::int32_t roundToInt32(long double x) { return truncate32(roundl(x)); }

}  // namespace filterdesign::detail
