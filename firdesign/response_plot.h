#pragma once
#include <cstdint>

namespace filterdesign::detail {

// The character plot of the response in the listing file: every second point
// from the first, frequency on the left, a 60-column frame with the point's
// mark, the value on the right. Arrays are indexed from 1. Returns the
// largest value of all points.
float plotResponse(const float* frequencies, const float* values, std::int32_t count, std::int32_t unit, char scale);

}  // namespace filterdesign::detail
