// The narrowing helpers with the exceptions masked, as a library caller or a
// worker thread runs them: the stored value, and which flag the store leaves
// raised. (With the traps on, the same stores end the program at once; the
// io_faults tests run those through io_probe.)
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "io/narrowing.h"

using namespace filterdesign::detail;

namespace {

// Read through a volatile so that no conversion is folded at compile time,
// where it would raise no flag.
long double opaque(long double x) {
  volatile long double held = x;
  return held;
}

struct IntegerCase {
  long double x;
  std::int32_t expected;
  bool invalid;
};

// Truncation toward zero: the 32-bit range is open at -2^31 - 1 and 2^31;
// anything outside, NaN and the infinities included, is the invalid
// operation with the integer indefinite.
TEST(Truncate32, TruncatesTowardZeroAndRefusesWhatDoesNotFit) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  const IntegerCase cases[] = {
      {7.99L, 7, false},
      {-7.99L, -7, false},
      {-0.5L, 0, false},
      {2147483647.999L, INT32_MAX, false},
      {-2147483648.999L, INT32_MIN, false},
      {2147483648.0L, INT32_MIN, true},
      {-2147483649.0L, INT32_MIN, true},
      {2.0E31L, INT32_MIN, true},
      {nan, INT32_MIN, true},
      {inf, INT32_MIN, true},
      {-inf, INT32_MIN, true},
  };
  for (const IntegerCase& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(truncate32(opaque(c.x)), c.expected) << static_cast<double>(c.x);
    EXPECT_EQ(std::fetestexcept(FE_INVALID) != 0, c.invalid) << static_cast<double>(c.x);
  }
}

// Rounding to the nearest integer, halves away from zero; a value whose
// rounding leaves the 32-bit range is invalid even when the value itself is
// inside it.
TEST(RoundToInt32, RoundsHalvesAwayFromZeroAndRefusesWhatDoesNotFit) {
  const IntegerCase cases[] = {
      {2.5L, 3, false},
      {-2.5L, -3, false},
      {0.49999999999999999995L, 0, false},
      {59.5L, 60, false},
      {2147483647.49L, INT32_MAX, false},
      {-2147483648.49L, INT32_MIN, false},
      {2147483647.5L, INT32_MIN, true},
      {-2147483648.5L, INT32_MIN, true},
      {std::numeric_limits<long double>::quiet_NaN(), INT32_MIN, true},
  };
  for (const IntegerCase& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(roundToInt32(opaque(c.x)), c.expected) << static_cast<double>(c.x);
    EXPECT_EQ(std::fetestexcept(FE_INVALID) != 0, c.invalid) << static_cast<double>(c.x);
  }
}

// A real store rounds once, to nearest, from the extended value, and leaves
// the overflow flag for the caller when the result is out of range.
TEST(RealStores, RoundOnceAndLeaveTheOverflowFlag) {
  // 1 + 2^-24 + 2^-60: just above the tie between two floats, so it rounds
  // up; rounding through a double first would land on the tie and round down.
  const long double aboveTie = 1.0L + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -60);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(round32(opaque(aboveTie)), 1.0f + std::ldexp(1.0f, -23));
  EXPECT_EQ(round64(opaque(1.0L + std::ldexp(1.0L, -53) + std::ldexp(1.0L, -62))), 1.0 + std::ldexp(1.0, -52));
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID), 0);

  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(round32(opaque(1.0E39L)), std::numeric_limits<float>::infinity());
  EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);

  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(round64(opaque(-1.0E309L)), -std::numeric_limits<double>::infinity());
  EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
