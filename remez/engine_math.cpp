/*
 * Screens arguments before the library call, so that a domain error raises FE_INVALID and yields a
 * quiet NaN.
 */
#include "remez/engine_math.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace filterdesign::detail {

namespace {

long double domainError() {
  std::feraiseexcept(FE_INVALID);
  return std::numeric_limits<long double>::quiet_NaN();
}

}  // namespace

long double engineSqrt(long double x) {
  // NaN needs its own test because x < 0 is false for it.
  if (std::isnan(x) || x < 0) return domainError();
  return sqrtl(x);
}

long double engineAtan2(long double y, long double x) {
  if (std::isnan(x) || std::isnan(y) || (y == 0 && x == 0)) return domainError();
  return atan2l(y, x);
}

}  // namespace filterdesign::detail
