// The math functions with their arguments and results classified: the
// library call runs with the exceptions held, so that only the classification
// below decides what is an error.
#include "io/checked_math.h"

#include <cmath>

#include "io/arithmetic_traps.h"
#include "io/fp_hold.h"
#include "io/reports.h"

namespace {

[[noreturn]] void mathFailure(MathErrorKind kind, const char* functionName) {
  if (insideGuardedRegion()) failGuardedRegion();
  reportMathError(kind, functionName);
}

bool finite(long double x) { return std::isfinite(x); }

long double checkOverflow(long double result, bool finiteArguments, const char* functionName) {
  if (finiteArguments && std::isinf(result)) mathFailure(MathErrorKind::Overflow, functionName);
  return result;
}

}  // namespace

long double checkedSin(long double x) {
  if (!finite(x)) mathFailure(MathErrorKind::Domain, "sin");
  long double r;
  {
    FloatingPointHold hold;
    r = sinl(x);
  }
  return r;
}

long double checkedCos(long double x) {
  if (!finite(x)) mathFailure(MathErrorKind::Domain, "cos");
  long double r;
  {
    FloatingPointHold hold;
    r = cosl(x);
  }
  return r;
}

long double checkedAtan(long double x) {
  if (std::isnan(x)) mathFailure(MathErrorKind::Domain, "atan");
  long double r;
  {
    FloatingPointHold hold;
    r = atanl(x);
  }
  return r;
}

long double checkedAtan2(long double y, long double x) {
  if (std::isnan(x) || std::isnan(y) || (y == 0 && x == 0)) mathFailure(MathErrorKind::Domain, "atan2");
  long double r;
  {
    FloatingPointHold hold;
    r = atan2l(y, x);
  }
  return r;
}

long double checkedSqrt(long double x) {
  if (std::isnan(x) || x < 0) mathFailure(MathErrorKind::Domain, "sqrt");
  long double r;
  {
    FloatingPointHold hold;
    r = sqrtl(x);
  }
  return r;
}

long double checkedLog10(long double x) {
  if (std::isnan(x) || x < 0) mathFailure(MathErrorKind::Domain, "log10");
  if (x == 0) mathFailure(MathErrorKind::Singularity, "log10");
  long double r;
  {
    FloatingPointHold hold;
    r = log10l(x);
  }
  return r;
}

long double checkedPow(long double x, long double y) {
  if (std::isnan(x) || std::isnan(y)) mathFailure(MathErrorKind::Domain, "pow");
  if (x < 0 && finite(y) && y != truncl(y)) mathFailure(MathErrorKind::Domain, "pow");
  if (x == 0 && y < 0) mathFailure(MathErrorKind::Singularity, "pow");
  long double r;
  {
    FloatingPointHold hold;
    r = powl(x, y);
  }
  return checkOverflow(r, finite(x) && finite(y), "pow");
}
