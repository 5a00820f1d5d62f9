/*
 * Rounds a real to 32 bits for Bits32, otherwise 64, before wrapping it.
 */
#include "pulse/pulse_values.h"

#include "io/narrowing.h"

namespace filterdesign::detail {

Value valueAtWidth(RealWidth width, long double x) {
  if (width == RealWidth::Bits32) return Value(round32(x));
  return Value(round64(x));
}

}  // namespace filterdesign::detail
