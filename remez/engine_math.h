#pragma once
// The math functions of the engine that can meet a domain error, in
// extended precision. A domain error raises the invalid-operation flag
// also where the library call alone raises none (atan2(0, 0) is 0), so that
// the one flag test of the masked engine catches math-function errors and
// arithmetic faults alike. They never stop the program and keep no state.
#include "io/precision.h"

namespace filterdesign::detail {

// sqrt(x); x < 0 or NaN is a domain error (result NaN).
long double engineSqrt(long double x);

// atan2(y, x); a NaN argument or (0, 0) is a domain error (result NaN).
long double engineAtan2(long double y, long double x);

}  // namespace filterdesign::detail
