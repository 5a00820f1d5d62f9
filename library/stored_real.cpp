/*
 * Narrows a double to a float, rejecting non-finite values both before and after the rounding.
 */
#include "library/stored_real.h"

#include <cmath>

#include "io/narrowing.h"

namespace filterdesign::detail {

std::optional<float> storedReal32(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const float stored = round32(value);
  // A finite 1e39 passes the first test but overflows a float.
  if (!std::isfinite(stored)) return std::nullopt;
  return stored;
}

}  // namespace filterdesign::detail
