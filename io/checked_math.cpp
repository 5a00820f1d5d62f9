// The math functions with their arguments and results classified: the
// library call runs with the exceptions held, so that only the classification
// below decides what is an error.
#include "io/checked_math.h"

#include <cmath>

#include "io/arithmetic_traps.h"
#include "io/fp_hold.h"
#include "io/reports.h"

namespace filterdesign::detail {

namespace {

[[noreturn]] void mathFailure(MathErrorKind kind, const char* functionName) {
  if (insideGuardedRegion()) failGuardedRegion();
  reportMathError(kind, functionName);
}

bool finite(long double x) { return std::isfinite(x); }

// The library call with the exceptions held; the result is formed before the
// caller's environment is restored.
template <class Call>
long double held(Call call) {
  FloatingPointHold hold;
  return call();
}

long double checkOverflow(long double result, bool finiteArguments, const char* functionName) {
  if (finiteArguments && std::isinf(result)) mathFailure(MathErrorKind::Overflow, functionName);
  return result;
}

}  // namespace

long double checkedSin(long double x) {
  if (!finite(x)) mathFailure(MathErrorKind::Domain, "sin");
  return held([&] { return sinl(x); });
}

long double checkedCos(long double x) {
  if (!finite(x)) mathFailure(MathErrorKind::Domain, "cos");
  return held([&] { return cosl(x); });
}

long double checkedAtan(long double x) {
  if (std::isnan(x)) mathFailure(MathErrorKind::Domain, "atan");
  return held([&] { return atanl(x); });
}

long double checkedAtan2(long double y, long double x) {
  if (std::isnan(x) || std::isnan(y) || (y == 0 && x == 0)) mathFailure(MathErrorKind::Domain, "atan2");
  return held([&] { return atan2l(y, x); });
}

long double checkedSqrt(long double x) {
  if (std::isnan(x) || x < 0) mathFailure(MathErrorKind::Domain, "sqrt");
  return held([&] { return sqrtl(x); });
}

long double checkedLog10(long double x) {
  if (std::isnan(x) || x < 0) mathFailure(MathErrorKind::Domain, "log10");
  if (x == 0) mathFailure(MathErrorKind::Singularity, "log10");
  return held([&] { return log10l(x); });
}

long double checkedPow(long double x, long double y) {
  if (std::isnan(x) || std::isnan(y)) mathFailure(MathErrorKind::Domain, "pow");
  if (x < 0 && finite(y) && y != truncl(y)) mathFailure(MathErrorKind::Domain, "pow");
  if (x == 0 && y < 0) mathFailure(MathErrorKind::Singularity, "pow");
  const long double r = held([&] { return powl(x, y); });
  return checkOverflow(r, finite(x) && finite(y), "pow");
}

}  // namespace filterdesign::detail
