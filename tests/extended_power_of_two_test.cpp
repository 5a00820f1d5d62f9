// The levelling's frexpl and ldexpl without library calls: the same bits as
// the library's for normal numbers at both ends of the range, subnormals,
// zeros, infinities, NaNs and results that leave the normal range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "extended/power_of_two.h"

using namespace filterdesign::detail::extended;

namespace {

// Compares representations rather than values, so 0.0 and -0.0 differ although == calls them
// equal. A NaN matches any other NaN, whatever its sign or payload.
bool sameBits(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // The x87 extended format fills ten bytes; the rest of a long double is padding with no defined
  // content, so comparing sizeof bytes could fail on equal values.
  return std::memcmp(&a, &b, 10) == 0;
}

const std::vector<long double>& values() {
  // Built once and shared by both tests. LDBL_MIN / 3 is a subnormal with low bits set, so scaling
  // it down has to round.
  static const std::vector<long double> all = {1.0L,
                                               -1.0L,
                                               0.75L,
                                               3.0L,
                                               1.0E-300L,
                                               -7.5E300L,
                                               LDBL_MIN,
                                               -LDBL_MIN,
                                               LDBL_MAX,
                                               -LDBL_MAX,
                                               LDBL_TRUE_MIN,
                                               LDBL_MIN / 3.0L,
                                               0.0L,
                                               -0.0L,
                                               HUGE_VALL,
                                               -HUGE_VALL,
                                               std::numeric_limits<long double>::quiet_NaN(),
                                               1.0L - LDBL_EPSILON / 2,
                                               0x1.fffffffffffffffep-1L};
  return all;
}

TEST(PowerOfTwo, FractionAndExponentAsTheLibrary) {
  for (const long double x : values()) {
    int expected = 0, got = 0;
    const long double want = frexpl(x, &expected);
    const long double have = fractionAndExponent(x, got);
    EXPECT_TRUE(sameBits(have, want)) << static_cast<double>(x);
    // The library leaves the exponent unspecified for infinities and NaNs, so only the fraction is
    // compared there. For 3.0 the pair is 0.75 and 2.
    if (std::isfinite(x)) {
      EXPECT_EQ(got, expected) << static_cast<double>(x);
    }
  }
}

TEST(PowerOfTwo, ScaledAsTheLibrary) {
  for (const long double x : values()) {
    // From 1.0, -16445 lands on the smallest subnormal and 16383 stays finite, while 3.0 overflows
    // at 16383. At 40000 even the smallest subnormal becomes infinite, and at -40000 LDBL_MAX
    // becomes zero, keeping its sign.
    for (const int power : {0, 1, -1, 40, -40, 16000, -16000, 16383, -16383, 16445, -16445, 40000, -40000}) {
      EXPECT_TRUE(sameBits(scaledByPowerOfTwo(x, power), ldexpl(x, power)))
          << static_cast<double>(x) << " by 2^" << power;
    }
  }
}

}  // namespace
