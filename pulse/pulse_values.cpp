#include "pulse/pulse_values.h"

#include "io/narrowing.h"

Value valueAtWidth(RealWidth width, long double x) {
  if (width == RealWidth::Bits32) return Value(round32(x));
  return Value(round64(x));
}
