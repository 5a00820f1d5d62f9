#pragma once
// The shortest decimal text that reads back as the same value: a 32-bit
// tap read into a float, or a 64-bit value read into a double, gives back
// exactly the value written. Plain decimal or exponent form, whichever is
// shorter ("0.0036228930", "-1.2e-07", "1").
#include <string>

namespace filterdesign::detail {

std::string shortestText(float value);
std::string shortestText(double value);

}  // namespace filterdesign::detail
