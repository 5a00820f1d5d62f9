#pragma once
// A caller's real as the dialogues' list-directed reader would store it.
#include <optional>

#include "io/precision.h"

namespace filterdesign::detail {

// The value rounded to a 32-bit real; none for a value no 32-bit real holds
// (a NaN, an infinity, or beyond the 32-bit range). Must run with the
// exceptions masked: the rounding may overflow.
std::optional<float> storedReal32(double value);

}  // namespace filterdesign::detail
