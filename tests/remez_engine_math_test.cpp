// The engine's math functions at the edges of their domains: a domain error
// is NaN with the invalid-operation flag, and the limits of the domain are
// ordinary arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "remez/engine_math.h"
#include "remez/fault_flags.h"

using namespace filterdesign::detail;

namespace {

// Runs each row of a table through engineSqrt or engineAtan2, wrapped to one signature so that a
// single loop serves both, and checks the value and the fault flag together. A row expecting NaN
// must give NaN with a fault raised; any other row must match in value and sign with no fault
// raised.
constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();

struct MathCase {
  const char* what;
  long double (*call)(long double, long double);
  long double x, y;
  long double expected;  // NaN: a domain error
};

long double sqrtOfX(long double x, long double) { return engineSqrt(x); }
long double atan2OfYX(long double y, long double x) { return engineAtan2(y, x); }

TEST(EngineMath, DomainErrorsRaiseTheInvalidFlagAndTheLimitsDoNot) {
  const MathCase cases[] = {
      {"sqrt(0)", sqrtOfX, 0.0L, 0, 0.0L},
      {"sqrt(-0)", sqrtOfX, -0.0L, 0, -0.0L},
      {"sqrt(smallest subnormal)", sqrtOfX, std::numeric_limits<long double>::denorm_min(), 0,
       sqrtl(std::numeric_limits<long double>::denorm_min())},
      {"sqrt(4)", sqrtOfX, 4.0L, 0, 2.0L},
      {"sqrt(-smallest subnormal)", sqrtOfX, -std::numeric_limits<long double>::denorm_min(), 0, nan},
      {"sqrt(-1)", sqrtOfX, -1.0L, 0, nan},
      {"sqrt(NaN)", sqrtOfX, nan, 0, nan},
      {"atan2(0, 1)", atan2OfYX, 0.0L, 1.0L, 0.0L},
      {"atan2(1, 0)", atan2OfYX, 1.0L, 0.0L, atan2l(1.0L, 0.0L)},
      {"atan2(0, -1)", atan2OfYX, 0.0L, -1.0L, atan2l(0.0L, -1.0L)},
      {"atan2(0, 0)", atan2OfYX, 0.0L, 0.0L, nan},
      {"atan2(NaN, 1)", atan2OfYX, nan, 1.0L, nan},
      {"atan2(1, NaN)", atan2OfYX, 1.0L, nan, nan},
  };
  for (const MathCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs its own region: atan2(0, 1) comes right after rows that raise the flag, yet
    // expects none.
    MaskedRegion masked;
    const long double result = c.call(c.x, c.y);
    // NaN equals nothing, itself included, so EXPECT_EQ could not check these rows.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(result));
      EXPECT_TRUE(faultRaised());
    } else {
      EXPECT_EQ(result, c.expected);
      // -0.0 compares equal to 0.0, so only the sign bit shows that sqrt(-0) keeps its sign.
      EXPECT_EQ(std::signbit(result), std::signbit(c.expected));
      EXPECT_FALSE(faultRaised());
    }
  }
}

}  // namespace
