#include "pulse/pulse_values.h"

Value valueAtWidth(RealWidth width, long double x) {
  if (width == RealWidth::Bits32) return Value(static_cast<float>(x));
  return Value(static_cast<double>(x));
}
