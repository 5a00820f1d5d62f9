#pragma once
// Hands a real to the formatter at the program's width.
#include "io/value.h"
#include "pulse/pulse_program.h"

namespace filterdesign::detail {

Value valueAtWidth(RealWidth width, long double x);

}  // namespace filterdesign::detail
