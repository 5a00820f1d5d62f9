#pragma once
// The math functions of the programs, in extended precision, with the
// floating-point exceptions held around the library call. A domain error, a
// pole or an overflow gives the math error report (or, inside runGuarded, a
// guarded failure); underflow and partial loss of precision are not reported.

#include "io/precision.h"

namespace filterdesign::detail {

long double checkedSin(long double x);
long double checkedCos(long double x);
long double checkedAtan(long double x);
long double checkedAtan2(long double y, long double x);
long double checkedSqrt(long double x);
long double checkedLog10(long double x);
long double checkedPow(long double x, long double y);

}  // namespace filterdesign::detail
