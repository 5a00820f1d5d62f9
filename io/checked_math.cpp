#include "io/checked_math.h"

#include <cmath>

long double checkedSin(long double x) { return std::sin(x); }
long double checkedCos(long double x) { return std::cos(x); }
long double checkedAtan(long double x) { return std::atan(x); }
long double checkedAtan2(long double y, long double x) { return std::atan2(y, x); }
long double checkedSqrt(long double x) { return std::sqrt(x); }
long double checkedLog10(long double x) { return std::log10(x); }
long double checkedPow(long double x, long double y) { return std::pow(x, y); }
