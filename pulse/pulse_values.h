#pragma once
// Hands a real to the formatter at the program's width.
#include "io/value.h"
#include "pulse/pulse_program.h"

inline Value valueAtWidth(RealWidth width, long double x) {
  if (width == RealWidth::Bits32) return Value(static_cast<float>(x));
  return Value(static_cast<double>(x));
}
