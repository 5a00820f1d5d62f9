#pragma once
// Every intermediate of this suite is computed in the x87 extended format
// (64-bit significand) and rounded only where a value is stored into a
// float or a double. A target whose long double is anything else would print
// different digits, so it is refused at compile time.
#include <limits>

namespace filterdesign::detail {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format with a 64-bit significand "
              "(x86-64): the printed digits depend on it");
static_assert(std::numeric_limits<float>::digits == 24 && std::numeric_limits<double>::digits == 53,
              "float and double must be IEEE binary32 and binary64");

}  // namespace filterdesign::detail
